#pragma once

// The font record styles refer to; the fonts themselves are provided with the renderer.
#include "lv/lv_types.h"

#ifdef __cplusplus
extern "C" {
#endif

typedef struct lv_font_glyph_dsc_t lv_font_glyph_dsc_t;
typedef struct lv_draw_buf_t lv_draw_buf_t;

struct lv_font_t {
    bool (*get_glyph_dsc)(const lv_font_t*, lv_font_glyph_dsc_t*, uint32_t letter, uint32_t letter_next);
    const void* (*get_glyph_bitmap)(lv_font_glyph_dsc_t*, lv_draw_buf_t*);
    void (*release_glyph)(const lv_font_t*, lv_font_glyph_dsc_t*);
    int32_t line_height;
    int32_t base_line;  // from the bottom of the line
    uint8_t subpx : 2;
    uint8_t kerning : 1;
    int8_t underline_position;
    int8_t underline_thickness;
    const void* dsc;
    const lv_font_t* fallback;
    void* user_data;
};

#define LV_FONT_DECLARE(font_name) extern const lv_font_t font_name;
#define LV_FONT_DEFAULT lv_font_default()

const lv_font_t* lv_font_default(void);

#ifdef __cplusplus
}
#endif
