/*
 * Reads glyphs from fonts stored as static tables. A code point is mapped to a glyph id, which
 * indexes the table of metrics and the kerning data; the descriptor keeps the id so that the
 * bitmap call needs no second search. Glyph id 0 means no glyph throughout. Bitmaps packed at a
 * few bits per pixel are expanded into the caller's buffer at one coverage byte per pixel.
 */
#include "lvgl.h"

#include <algorithm>
#include <cstring>

namespace {

// A code point's glyph id through the character maps; 0 when no map has it.
uint32_t glyph_id(const lv_font_fmt_txt_dsc_t* fdsc, uint32_t letter) {
    if (letter == 0) return 0;
    for (uint16_t i = 0; i < fdsc->cmap_num; ++i) {
        const lv_font_fmt_txt_cmap_t& cmap = fdsc->cmaps[i];
        if (letter < cmap.range_start) continue;
        // The position within this map's range, which the tables are indexed or searched by.
        const uint32_t rcp = letter - cmap.range_start;
        if (rcp >= cmap.range_length) continue;
        switch (cmap.type) {
            case LV_FONT_FMT_TXT_CMAP_FORMAT0_TINY:
                // Ids run in step with the code points: with a range starting at 32 and a first id
                // of 1, letter 65 gives 33 + 1 = 34.
                return cmap.glyph_id_start + rcp;
            case LV_FONT_FMT_TXT_CMAP_FORMAT0_FULL:
                return cmap.glyph_id_start + static_cast<const uint8_t*>(cmap.glyph_id_ofs_list)[rcp];
            case LV_FONT_FMT_TXT_CMAP_SPARSE_TINY:
            case LV_FONT_FMT_TXT_CMAP_SPARSE_FULL: {
                const uint16_t* end = cmap.unicode_list + cmap.list_length;
                // The list holds offsets from range_start and must be sorted ascending for the
                // binary search.
                const uint16_t* found = std::lower_bound(cmap.unicode_list, end, rcp);
                // This continues with the next map, not the switch, so another map covering the
                // same range can still supply the letter.
                if (found == end || *found != rcp) continue;
                const auto index = static_cast<uint32_t>(found - cmap.unicode_list);
                if (cmap.type == LV_FONT_FMT_TXT_CMAP_SPARSE_TINY) return cmap.glyph_id_start + index;
                return cmap.glyph_id_start + static_cast<const uint16_t*>(cmap.glyph_id_ofs_list)[index];
            }
        }
    }
    return 0;
}

// Binary search for a pair of glyphs. The ids lie interleaved as left, right and must be sorted by
// left and then right; pair 2 is at ids[4] and ids[5], its value at values[2]. An absent pair has
// no kerning.
template <typename Id>
int8_t pair_value(const lv_font_fmt_txt_kern_pair_t* kern, uint32_t left, uint32_t right) {
    const auto* ids = static_cast<const Id*>(kern->glyph_ids);
    uint32_t lo = 0;
    uint32_t hi = kern->pair_cnt;
    while (lo < hi) {
        const uint32_t mid = lo + (hi - lo) / 2;
        const uint32_t l = ids[mid * 2];
        const uint32_t r = ids[mid * 2 + 1];
        if (l == left && r == right) return kern->values[mid];
        if (l < left || (l == left && r < right)) {
            lo = mid + 1;
        } else {
            hi = mid;
        }
    }
    return 0;
}

// The kerning between two glyphs in 1/16 px.
int32_t kerning(const lv_font_fmt_txt_dsc_t* fdsc, uint32_t left, uint32_t right) {
    if (!fdsc->kern_dsc) return 0;
    int8_t value = 0;
    if (fdsc->kern_classes == 0) {
        const auto* kern = static_cast<const lv_font_fmt_txt_kern_pair_t*>(fdsc->kern_dsc);
        // A size of 0 marks 8-bit glyph ids, anything else 16-bit ones.
        if (kern->glyph_ids_size == 0) {
            value = pair_value<uint8_t>(kern, left, right);
        } else {
            value = pair_value<uint16_t>(kern, left, right);
        }
    } else {
        const auto* kern = static_cast<const lv_font_fmt_txt_kern_classes_t*>(fdsc->kern_dsc);
        const uint8_t left_class = kern->left_class_mapping[left];
        const uint8_t right_class = kern->right_class_mapping[right];
        // Class 0 means the glyph takes no part in kerning. Real classes count from 1 and index a
        // table by rows of left classes: left 2 and right 3 with 10 right classes read entry 1 *
        // 10 + 2 = 12.
        if (left_class > 0 && right_class > 0)
            value = kern->class_pair_values[(left_class - 1) * kern->right_class_cnt + (right_class - 1)];
    }
    // The scale has four fraction bits, so 16 leaves the value as it is and 8 halves it.
    return (int32_t{value} * fdsc->kern_scale) >> 4;
}

// Coverage of an n-bit sample as 8 bits.
uint8_t coverage(uint32_t sample, uint16_t bpp) {
    switch (bpp) {
        case 1:
            return sample ? 255 : 0;
        case 2:
            // The factor maps the largest sample to full coverage: 3 * 85 = 255, as 15 * 17 does
            // for 4 bits.
            return static_cast<uint8_t>(sample * 85);
        case 3:
            // Seven does not divide 255, so this rounds to nearest: sample 4 gives 1023 / 7 = 146.
            return static_cast<uint8_t>((sample * 255 + 3) / 7);
        case 4:
            return static_cast<uint8_t>(sample * 17);
        default:
            return static_cast<uint8_t>(sample);
    }
}

}  // namespace

extern "C" {

bool lv_font_get_glyph_dsc_fmt_txt(const lv_font_t* font, lv_font_glyph_dsc_t* dsc_out,
                                   uint32_t unicode_letter, uint32_t unicode_letter_next) {
    // A tab is drawn as two spaces.
    const bool is_tab = unicode_letter == '\t';
    if (is_tab) unicode_letter = ' ';
    const auto* fdsc = static_cast<const lv_font_fmt_txt_dsc_t*>(font->dsc);
    const uint32_t gid = glyph_id(fdsc, unicode_letter);
    if (gid == 0) return false;

    int32_t kv = 0;
    if (unicode_letter_next != 0) {
        const uint32_t gid_next = glyph_id(fdsc, unicode_letter_next);
        if (gid_next != 0) kv = kerning(fdsc, gid, gid_next);
    }
    const lv_font_fmt_txt_glyph_dsc_t& gdsc = fdsc->glyph_dsc[gid];
    int32_t adv_w = static_cast<int32_t>(gdsc.adv_w);
    // Doubled before kerning is added, so the kerning counts once for the whole tab.
    if (is_tab) adv_w *= 2;
    // Advance and kerning are in 1/16 px, and adding 8 rounds to the nearest pixel: 141 with
    // kerning -4 gives 145 >> 4 = 9.
    adv_w = (adv_w + kv + 8) >> 4;

    // Strong negative kerning could take the sum below zero, which would wrap to a huge unsigned
    // advance.
    dsc_out->adv_w = static_cast<uint16_t>(std::max(adv_w, int32_t{0}));
    dsc_out->box_h = gdsc.box_h;
    dsc_out->box_w = static_cast<uint16_t>(is_tab ? gdsc.box_w * 2 : gdsc.box_w);
    dsc_out->ofs_x = gdsc.ofs_x;
    dsc_out->ofs_y = gdsc.ofs_y;
    dsc_out->format = static_cast<lv_font_glyph_format_t>(fdsc->bpp);
    dsc_out->is_placeholder = 0;
    dsc_out->gid.index = gid;
    return true;
}

const void* lv_font_get_bitmap_fmt_txt(lv_font_glyph_dsc_t* g_dsc, lv_draw_buf_t* draw_buf) {
    if (!g_dsc || !g_dsc->resolved_font || !draw_buf || !draw_buf->data) return nullptr;
    const auto* fdsc = static_cast<const lv_font_fmt_txt_dsc_t*>(g_dsc->resolved_font->dsc);
    const uint32_t gid = g_dsc->gid.index;
    if (gid == 0) return nullptr;
    // Compressed bitmaps are not read: such fonts draw no letters.
    if (fdsc->bitmap_format != LV_FONT_FMT_TXT_PLAIN) return nullptr;
    const lv_font_fmt_txt_glyph_dsc_t& gdsc = fdsc->glyph_dsc[gid];
    const uint32_t w = gdsc.box_w;
    const uint32_t h = gdsc.box_h;
    if (w == 0 || h == 0) return nullptr;
    const uint32_t stride = draw_buf->header.stride ? draw_buf->header.stride : w;
    // The last row needs no padding: 9x14 pixels at a stride of 12 take 12 * 13 + 9 = 165 bytes.
    if (stride < w || draw_buf->data_size < stride * (h - 1) + w) return nullptr;

    const uint8_t* in = fdsc->glyph_bitmap + gdsc.bitmap_index;
    const uint16_t bpp = fdsc->bpp;
    uint8_t* out = draw_buf->data;
    if (bpp == 8) {
        for (uint32_t y = 0; y < h; ++y) std::memcpy(out + y * stride, in + y * w, w);
        return draw_buf;
    }
    // The samples run on from row to row, most significant bits first.
    const uint32_t mask = (1U << bpp) - 1;
    uint32_t bit = 0;
    for (uint32_t y = 0; y < h; ++y) {
        for (uint32_t x = 0; x < w; ++x, bit += bpp) {
            const uint32_t byte = bit >> 3;
            const uint32_t shift = bit & 7;
            // The current byte sits in the upper half of a 16-bit window. For a 4-bit sample at
            // bit 4, shifting right by 16 - 4 - 4 = 8 brings the low nibble to the bottom. The
            // next byte is read only when needed, which avoids running past the end of the bitmap
            // data.
            uint32_t window = uint32_t{in[byte]} << 8;
            if (shift + bpp > 8) window |= in[byte + 1];  // only 3-bit samples straddle bytes
            out[y * stride + x] = coverage((window >> (16 - shift - bpp)) & mask, bpp);
        }
    }
    return draw_buf;
}

}  // extern "C"
