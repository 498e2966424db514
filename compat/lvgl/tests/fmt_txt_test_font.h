#pragma once

// A font in the library's text font format, written by hand so every field is known.
#include "lvgl.h"

namespace fmt_txt {

// One character map of each kind and kerning pairs. Glyph 1 is a 3x2 box whose 4-bit
// samples 0 F 8 F 3 1 run across byte boundaries; its line is 12 px on a 2 px base line.
inline const uint8_t kBitmap[] = {0x0F, 0x8F, 0x31, 0xF0};
inline const lv_font_fmt_txt_glyph_dsc_t kGlyphs[] = {
    {0, 0, 0, 0, 0, 0},   {0, 160, 3, 2, 1, -1}, {3, 120, 1, 1, 0, 0},
    {3, 96, 1, 1, 0, 0},  {3, 112, 1, 1, 0, 0},  {3, 128, 1, 1, 0, 0},
    {3, 144, 1, 1, 0, 0}, {3, 176, 1, 1, 0, 0},  {3, 192, 1, 1, 0, 0},
};
inline const uint8_t kFullOffsets[] = {0, 1, 1, 2};  // a b c d -> 3 4 4 5
inline const uint16_t kSparseTiny[] = {0x00, 0x2D};  // U+4E00 U+4E2D -> 6 7
inline const uint16_t kSparseFull[] = {0x18, 0x26};  // U+2018 U+2026 -> 8 7
inline const uint16_t kSparseFullIds[] = {1, 0};
inline const lv_font_fmt_txt_cmap_t kCmaps[] = {
    {'A', 2, 1, nullptr, nullptr, 0, LV_FONT_FMT_TXT_CMAP_FORMAT0_TINY},
    {'a', 4, 3, nullptr, kFullOffsets, 0, LV_FONT_FMT_TXT_CMAP_FORMAT0_FULL},
    {0x4E00, 0x100, 6, kSparseTiny, nullptr, 2, LV_FONT_FMT_TXT_CMAP_SPARSE_TINY},
    {0x2000, 0x30, 7, kSparseFull, kSparseFullIds, 2, LV_FONT_FMT_TXT_CMAP_SPARSE_FULL},
};
inline const uint8_t kKernIds[] = {1, 2, 2, 1};  // A then B, B then A
inline const int8_t kKernValues[] = {-16, 32};
inline const lv_font_fmt_txt_kern_pair_t kKernPairs = {kKernIds, kKernValues, 2, 0};
inline const lv_font_fmt_txt_dsc_t kDsc = {kBitmap, kGlyphs, kCmaps, &kKernPairs, 16, 4, 4, 0, 0};

inline lv_font_t make_font(const lv_font_fmt_txt_dsc_t* dsc) {
    lv_font_t font{};
    font.get_glyph_dsc = lv_font_get_glyph_dsc_fmt_txt;
    font.get_glyph_bitmap = lv_font_get_bitmap_fmt_txt;
    font.line_height = 12;
    font.base_line = 2;
    font.dsc = dsc;
    return font;
}

}  // namespace fmt_txt
