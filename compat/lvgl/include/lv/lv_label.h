#pragma once

// Labels: a text in the object's font, wrapped, shortened with dots, scrolled or clipped to the label's box.
#include "lv/lv_types.h"

#ifdef __cplusplus
extern "C" {
#endif

#define LV_LABEL_DOT_NUM 3
#define LV_LABEL_WAIT_CHAR_COUNT 3

typedef enum {
    LV_LABEL_LONG_WRAP = 0,             // wrap at the box width; the height follows the text
    LV_LABEL_LONG_DOT = 1,              // end the last line that fits with "..."
    LV_LABEL_LONG_SCROLL = 2,           // one line scrolled back and forth
    LV_LABEL_LONG_SCROLL_CIRCULAR = 3,  // one line scrolled round
    LV_LABEL_LONG_CLIP = 4,             // one line cut at the box
} lv_label_long_mode_t;

extern const lv_obj_class_t lv_label_class;

// A label with the text "Text" in WRAP mode, sized to its text and not clickable.
lv_obj_t* lv_label_create(lv_obj_t* parent);
// Copies text; NULL lays out the current text again. The label's own text may be passed.
void lv_label_set_text(lv_obj_t* obj, const char* text);
void lv_label_set_text_fmt(lv_obj_t* obj, const char* fmt, ...) __attribute__((format(printf, 2, 3)));
// Keeps the pointer: text must outlive the label or the next set_text.
void lv_label_set_text_static(lv_obj_t* obj, const char* text);
// The text shown: in DOT mode the shortened text with the dots.
char* lv_label_get_text(const lv_obj_t* obj);
void lv_label_set_long_mode(lv_obj_t* obj, lv_label_long_mode_t long_mode);
lv_label_long_mode_t lv_label_get_long_mode(const lv_obj_t* obj);
// The index (in letters) of the letter at pos, relative to the label's top-left corner.
uint32_t lv_label_get_letter_on(const lv_obj_t* obj, lv_point_t* pos_in, bool bidi);

#ifdef __cplusplus
}
#endif
