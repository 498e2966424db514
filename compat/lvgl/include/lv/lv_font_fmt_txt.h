#pragma once

// The library's own bitmap font format, as the font converter writes it: per-letter boxes, packed coverage
// bits and character maps from Unicode to glyph ids.
#include "lv/lv_font.h"

#ifdef __cplusplus
extern "C" {
#endif

#ifndef LV_FONT_FMT_TXT_LARGE
#define LV_FONT_FMT_TXT_LARGE 0
#endif

typedef struct {
#if LV_FONT_FMT_TXT_LARGE == 0
    uint32_t bitmap_index : 20;  // byte offset of the glyph's bits in glyph_bitmap
    uint32_t adv_w : 12;         // advance in 1/16 px
    uint8_t box_w;
    uint8_t box_h;
    int8_t ofs_x;
    int8_t ofs_y;
#else
    uint32_t bitmap_index;
    uint32_t adv_w;
    uint16_t box_w;
    uint16_t box_h;
    int16_t ofs_x;
    int16_t ofs_y;
#endif
} lv_font_fmt_txt_glyph_dsc_t;

typedef enum {
    LV_FONT_FMT_TXT_CMAP_FORMAT0_FULL,  // glyph_id_ofs_list: one uint8_t offset per code point of the range
    LV_FONT_FMT_TXT_CMAP_SPARSE_FULL,   // unicode_list and a uint16_t offset per listed code point
    LV_FONT_FMT_TXT_CMAP_FORMAT0_TINY,  // consecutive glyph ids for the whole range
    LV_FONT_FMT_TXT_CMAP_SPARSE_TINY,   // unicode_list; consecutive glyph ids for the listed code points
} lv_font_fmt_txt_cmap_type_t;

// One run of code points: range_start .. range_start + range_length - 1.
typedef struct {
    uint32_t range_start;
    uint16_t range_length;
    uint16_t glyph_id_start;
    const uint16_t* unicode_list;  // sorted offsets from range_start (sparse kinds)
    const void* glyph_id_ofs_list;
    uint16_t list_length;
    lv_font_fmt_txt_cmap_type_t type;
} lv_font_fmt_txt_cmap_t;

// Kerning by glyph pairs: pair_cnt pairs of glyph ids (uint8_t, or uint16_t when glyph_ids_size is 1).
typedef struct {
    const void* glyph_ids;
    const int8_t* values;
    uint32_t pair_cnt : 30;
    uint32_t glyph_ids_size : 2;
} lv_font_fmt_txt_kern_pair_t;

// Kerning by classes: a value for every left class and right class (class 0 means none).
typedef struct {
    const int8_t* class_pair_values;
    const uint8_t* left_class_mapping;
    const uint8_t* right_class_mapping;
    uint8_t left_class_cnt;
    uint8_t right_class_cnt;
} lv_font_fmt_txt_kern_classes_t;

typedef enum {
    LV_FONT_FMT_TXT_PLAIN = 0,
    LV_FONT_FMT_TXT_COMPRESSED = 1,
    LV_FONT_FMT_TXT_COMPRESSED_NO_PREFILTER = 2,
} lv_font_fmt_txt_bitmap_format_t;

typedef struct {
    const uint8_t* glyph_bitmap;
    const lv_font_fmt_txt_glyph_dsc_t* glyph_dsc;  // index 0 is reserved: glyph id 0 means "missing"
    const lv_font_fmt_txt_cmap_t* cmaps;
    const void* kern_dsc;  // lv_font_fmt_txt_kern_pair_t or, with kern_classes, ..._kern_classes_t
    uint16_t kern_scale;   // kerning values are multiplied by it in 1/16 units
    uint16_t cmap_num : 9;
    uint16_t bpp : 4;
    uint16_t kern_classes : 1;
    uint16_t bitmap_format : 2;
} lv_font_fmt_txt_dsc_t;

// The callbacks of lv_font_t for fonts of this format.
bool lv_font_get_glyph_dsc_fmt_txt(const lv_font_t* font, lv_font_glyph_dsc_t* dsc_out,
                                   uint32_t unicode_letter, uint32_t unicode_letter_next);
const void* lv_font_get_bitmap_fmt_txt(lv_font_glyph_dsc_t* g_dsc, lv_draw_buf_t* draw_buf);

#ifdef __cplusplus
}
#endif
