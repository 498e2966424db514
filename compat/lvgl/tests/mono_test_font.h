#pragma once

// A font whose widths make line breaking easy to follow: letters 10 px, space 5 px, '.' 4 px, line height
// 20 on a 4 px base line. Every glyph is an 8 x 12 box standing on the base line, fully covered. '~' is
// missing, so it shows the placeholder.
#include <cstring>

#include "lvgl.h"

namespace mono {

inline bool glyph_dsc(const lv_font_t*, lv_font_glyph_dsc_t* dsc, uint32_t letter, uint32_t) {
    if (letter == '~' || letter < 0x20) return false;
    dsc->adv_w = letter == ' ' ? 5 : letter == '.' ? 4 : 10;
    dsc->box_w = letter == ' ' ? 0 : 8;
    dsc->box_h = letter == ' ' ? 0 : 12;
    dsc->ofs_x = 1;
    dsc->ofs_y = 0;
    dsc->format = LV_FONT_GLYPH_FORMAT_A8;
    dsc->is_placeholder = 0;
    dsc->gid.index = letter;
    return true;
}

inline const void* glyph_bitmap(lv_font_glyph_dsc_t* dsc, lv_draw_buf_t* buf) {
    for (uint32_t y = 0; y < dsc->box_h; ++y)
        std::memset(buf->data + y * buf->header.stride, 0xFF, dsc->box_w);
    return buf;
}

inline const lv_font_t font = {glyph_dsc, glyph_bitmap, nullptr, 20,      4,       0,
                               0,         -2,           1,       nullptr, nullptr, nullptr};

}  // namespace mono
