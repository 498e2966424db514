#pragma once

// Fonts: a record of callbacks that describe and draw each letter, with a chain of fallback fonts.
#include "lv/lv_types.h"

#ifdef __cplusplus
extern "C" {
#endif

typedef struct lv_draw_buf_t lv_draw_buf_t;
typedef struct lv_cache_entry_t lv_cache_entry_t;

typedef enum {
    LV_FONT_GLYPH_FORMAT_NONE = 0,
    LV_FONT_GLYPH_FORMAT_A1 = 0x01,
    LV_FONT_GLYPH_FORMAT_A2 = 0x02,
    LV_FONT_GLYPH_FORMAT_A3 = 0x03,
    LV_FONT_GLYPH_FORMAT_A4 = 0x04,
    LV_FONT_GLYPH_FORMAT_A8 = 0x08,
    LV_FONT_GLYPH_FORMAT_IMAGE = 0x19,
    LV_FONT_GLYPH_FORMAT_VECTOR = 0x1A,
    LV_FONT_GLYPH_FORMAT_SVG = 0x1B,
    LV_FONT_GLYPH_FORMAT_CUSTOM = 0xFF,
} lv_font_glyph_format_t;

typedef enum {
    LV_FONT_SUBPX_NONE = 0,
    LV_FONT_SUBPX_HOR = 1,
    LV_FONT_SUBPX_VER = 2,
    LV_FONT_SUBPX_BOTH = 3,
} lv_font_subpx_t;

typedef enum {
    LV_FONT_KERNING_NORMAL = 0,
    LV_FONT_KERNING_NONE = 1,
} lv_font_kerning_t;

// One letter as a font describes it. Sizes and offsets are in pixels; ofs_y lifts the box above the base
// line.
typedef struct {
    const lv_font_t* resolved_font;  // the font of the chain that has the letter, NULL for a placeholder
    uint16_t adv_w;                  // how far the pen moves
    uint16_t box_w;
    uint16_t box_h;
    int16_t ofs_x;
    int16_t ofs_y;
    lv_font_glyph_format_t format;
    uint8_t is_placeholder : 1;
    union {
        uint32_t index;
        const void* src;
    } gid;
    lv_cache_entry_t* entry;
} lv_font_glyph_dsc_t;

struct lv_font_t {
    // Fills dsc for letter and answers whether the font has it; letter_next is 0 without kerning.
    bool (*get_glyph_dsc)(const lv_font_t*, lv_font_glyph_dsc_t*, uint32_t letter, uint32_t letter_next);
    // Writes the letter's 8-bit coverage into draw_buf (A8, box_w x box_h) and answers draw_buf, or NULL.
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

// The built-in 14 px font.
LV_FONT_DECLARE(lv_font_montserrat_14)

const lv_font_t* lv_font_default(void);

// Asks font and then its fallbacks; the first that has the letter answers. When none has it, dsc describes
// a placeholder box (half the line height wide, drawn as a frame) and the answer is false.
bool lv_font_get_glyph_dsc(const lv_font_t* font, lv_font_glyph_dsc_t* dsc_out, uint32_t letter,
                           uint32_t letter_next);
// The coverage of a letter described by lv_font_get_glyph_dsc, written into draw_buf; NULL when it has none.
const void* lv_font_get_glyph_bitmap(lv_font_glyph_dsc_t* g_dsc, lv_draw_buf_t* draw_buf);
void lv_font_glyph_release_draw_data(lv_font_glyph_dsc_t* g_dsc);
// The advance of letter (a placeholder's when no font of the chain has it).
uint16_t lv_font_get_glyph_width(const lv_font_t* font, uint32_t letter, uint32_t letter_next);
int32_t lv_font_get_line_height(const lv_font_t* font);
void lv_font_set_kerning(lv_font_t* font, lv_font_kerning_t kerning);

#ifdef __cplusplus
}
#endif
