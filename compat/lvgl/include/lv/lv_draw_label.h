#pragma once

// Text: the letters of a font, aligned, spaced and wrapped inside an area.
#include "lv/lv_draw.h"
#include "lv/lv_font.h"
#include "lv/lv_style.h"

#ifdef __cplusplus
extern "C" {
#endif

typedef enum {
    LV_TEXT_FLAG_NONE = 0x00,
    LV_TEXT_FLAG_EXPAND = 0x01,  // no wrapping: the text may run past the area's width
    LV_TEXT_FLAG_FIT = 0x02,     // the width is the text's own, without trailing letter space
    LV_TEXT_FLAG_BREAK_ALL = 0x04,
    LV_TEXT_FLAG_RECOLOR = 0x08,
} lv_text_flag_t;

typedef struct {
    lv_draw_dsc_base_t base;
    const char* text;
    const lv_font_t* font;
    lv_color_t color;
    int32_t line_space;
    int32_t letter_space;
    int32_t ofs_x;  // scrolls the text inside the area
    int32_t ofs_y;
    lv_opa_t opa;
    lv_text_align_t align;
    lv_text_flag_t flag;
    lv_text_decor_t decor;
    uint8_t text_local : 1;  // the text is copied for the draw
} lv_draw_label_dsc_t;

// Black, opaque, the default font, left aligned, no spacing.
void lv_draw_label_dsc_init(lv_draw_label_dsc_t* dsc);
void lv_draw_label(lv_layer_t* layer, const lv_draw_label_dsc_t* dsc, const lv_area_t* coords);
// One letter with its glyph's top-left at point (the line's top-left in the font's box).
void lv_draw_character(lv_layer_t* layer, lv_draw_label_dsc_t* dsc, const lv_point_t* point,
                       uint32_t unicode_letter);

#ifdef __cplusplus
}
#endif
