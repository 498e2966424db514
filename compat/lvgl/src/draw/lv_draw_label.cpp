/*
 * Lays out and draws text on a layer. The text is broken into lines, each line is aligned on its
 * own, and its letters are passed one by one to the letter drawer, with the pen moving on by each
 * glyph's width. Underline and strikethrough are drawn once per line, when its last letter is
 * reached. Drawing a single character encodes it as a short string and takes the same path.
 */
#include <cstring>

#include "draw/sw/lv_draw_sw_blend.h"
#include "draw/sw/lv_draw_sw_letter.h"
#include "misc/lv_text_private.h"

namespace {

// The left edge of one line: in an area 100 wide, a line of 40 starts 30 in when centred and 60 in
// when right aligned. Other alignments start at the area's edge, without measuring the line.
int32_t line_x(const lv_draw_label_dsc_t& dsc, const lv_area_t& coords, lv_text_align_t align,
               const char* line, uint32_t len) {
    if (align != LV_TEXT_ALIGN_CENTER && align != LV_TEXT_ALIGN_RIGHT) return coords.x1;
    const int32_t line_width = lv_text_get_width(line, len, dsc.font, dsc.letter_space);
    if (align == LV_TEXT_ALIGN_CENTER) return coords.x1 + (lv_area_get_width(&coords) - line_width) / 2;
    return coords.x1 + lv_area_get_width(&coords) - line_width;
}

// Underline and strikethrough under the letters of one line, from its first letter to the end of its last.
void draw_decor(lv_layer_t* layer, const lv_draw_label_dsc_t& dsc, int32_t x1, int32_t x2, int32_t line_top) {
    const lv_font_t* font = dsc.font;
    // A font that gives no thickness still gets a line one pixel high.
    const int32_t thickness = font->underline_thickness ? font->underline_thickness : 1;
    if (dsc.decor & LV_TEXT_DECOR_UNDERLINE) {
        // Measured from the baseline, with a positive position moving the line up and a negative
        // one down.
        const int32_t y1 = line_top + font->line_height - font->base_line - font->underline_position;
        lv::draw_sw::blend_color(layer, lv_area_t{x1, y1, x2, y1 + thickness - 1}, dsc.color, dsc.opa);
    }
    if (dsc.decor & LV_TEXT_DECOR_STRIKETHROUGH) {
        // Two thirds of the way from the top of the line to the baseline.
        const int32_t y1 =
            line_top + (font->line_height - font->base_line) * 2 / 3 + font->underline_thickness / 2;
        lv::draw_sw::blend_color(layer, lv_area_t{x1, y1, x2, y1 + thickness - 1}, dsc.color, dsc.opa);
    }
}

}  // namespace

extern "C" {

void lv_draw_label_dsc_init(lv_draw_label_dsc_t* dsc) {
    *dsc = lv_draw_label_dsc_t{};
    dsc->base.dsc_size = sizeof(lv_draw_label_dsc_t);
    dsc->font = LV_FONT_DEFAULT;
    dsc->color = lv_color_black();
    dsc->opa = LV_OPA_COVER;
    dsc->align = LV_TEXT_ALIGN_LEFT;
    dsc->flag = LV_TEXT_FLAG_NONE;
    dsc->decor = LV_TEXT_DECOR_NONE;
}

// Lines are broken as lv_text_get_size breaks them; each is aligned in coords, moved by ofs_x/ofs_y, and
// only the lines crossing the clip area are drawn.
void lv_draw_label(lv_layer_t* layer, const lv_draw_label_dsc_t* dsc, const lv_area_t* coords) {
    if (!layer || !dsc || !coords || !dsc->text || !dsc->font || dsc->opa <= LV_OPA_MIN) return;
    lv_area_t clipped;
    if (!lv_area_intersect(&clipped, coords, &layer->_clip_area)) return;
    const char* text = dsc->text;
    const lv_font_t* font = dsc->font;
    const lv_text_align_t align = dsc->align == LV_TEXT_ALIGN_AUTO ? LV_TEXT_ALIGN_LEFT : dsc->align;

    int32_t w = lv_area_get_width(coords);
    if (dsc->flag & LV_TEXT_FLAG_EXPAND) {
        lv_point_t size;
        // The text's own width, measured without a limit, becomes the wrapping width, while
        // alignment still uses coords.
        lv_text_get_size(&size, text, font, dsc->letter_space, dsc->line_space, LV_COORD_MAX, dsc->flag);
        w = size.x;
    }
    const int32_t line_height_font = lv_font_get_line_height(font);
    // Line space counts for the step to the next line, but not for whether a line reaches the clip
    // area.
    const int32_t line_height = line_height_font + dsc->line_space;

    lv_point_t pos{coords->x1, coords->y1 + dsc->ofs_y};
    uint32_t line_start = 0;
    // line_end is the byte index where the following line starts; lv_text_get_next_line returns a
    // length, which is why later calls add to it.
    uint32_t line_end = lv_text_get_next_line(text, font, dsc->letter_space, w, nullptr, dsc->flag);
    // Skip the lines above the clip area.
    while (pos.y + line_height_font < layer->_clip_area.y1) {
        line_start = line_end;
        line_end += lv_text_get_next_line(&text[line_start], font, dsc->letter_space, w, nullptr, dsc->flag);
        pos.y += line_height;
        // All of the text lies above the clip area.
        if (text[line_start] == '\0') return;
    }
    pos.x = line_x(*dsc, *coords, align, &text[line_start], line_end - line_start);

    while (text[line_start] != '\0') {
        // Added after alignment; line_x sets pos.x afresh for each line, so the offset doesn't
        // build up.
        pos.x += dsc->ofs_x;
        const int32_t line_start_x = pos.x;
        const char* line = &text[line_start];
        const uint32_t len = line_end - line_start;
        uint32_t i = 0;
        while (i < len) {
            // Moves i past the letter, so from here on i is the index of the next one.
            const uint32_t letter = lv::text_utf8_next(line, &i);
            // Looks ahead on a copy, since the glyph width can depend on the following letter and
            // i must not move twice.
            uint32_t peek = i;
            const uint32_t letter_next = lv::text_utf8_next(line, &peek);
            const int32_t letter_w = lv_font_get_glyph_width(font, letter, letter_next);
            const lv_area_t bg_coords{pos.x, pos.y, pos.x + letter_w - 1, pos.y + line_height - 1};
            // i has reached the end, so this is the last letter and pos.x is still its left edge.
            if (i >= len && dsc->decor != LV_TEXT_DECOR_NONE)
                draw_decor(layer, *dsc, line_start_x, pos.x + letter_w - 1, pos.y);
            lv::draw_sw::draw_letter(layer, *dsc, pos, letter, bg_coords);
            // Letters without width add no letter space either, so the next one stays in place.
            if (letter_w > 0) pos.x += letter_w + dsc->letter_space;
            if (line[i] == '\0') break;
        }

        line_start = line_end;
        line_end += lv_text_get_next_line(&text[line_start], font, dsc->letter_space, w, nullptr, dsc->flag);
        pos.x = line_x(*dsc, *coords, align, &text[line_start], line_end - line_start);
        pos.y += line_height;
        if (pos.y > layer->_clip_area.y2) break;
    }
}

// Changes dsc->text for the length of the call, so the descriptor must be writable and not in use
// elsewhere meanwhile.
void lv_draw_character(lv_layer_t* layer, lv_draw_label_dsc_t* dsc, const lv_point_t* point,
                       uint32_t unicode_letter) {
    if (!dsc || !dsc->font || !point) return;
    lv_font_glyph_dsc_t g;
    lv_font_get_glyph_dsc(dsc->font, &g, unicode_letter, 0);
    // The glyph may come from another font than the one asked for, and then that font's line
    // height applies.
    const lv_font_t* font = g.resolved_font ? g.resolved_font : dsc->font;
    const lv_area_t a{point->x, point->y, point->x + g.adv_w, point->y + lv_font_get_line_height(font)};
    // Four bytes at most are written, so the zeroed fifth ends the string.
    char utf8[5] = {};
    if (unicode_letter < 0x80) {
        utf8[0] = static_cast<char>(unicode_letter);
    } else if (unicode_letter < 0x800) {
        // Two bytes: 0xE9 becomes 0xC3 0xA9.
        utf8[0] = static_cast<char>(0xC0 | (unicode_letter >> 6));
        utf8[1] = static_cast<char>(0x80 | (unicode_letter & 0x3F));
    } else if (unicode_letter < 0x10000) {
        // Three bytes: 0x20AC becomes 0xE2 0x82 0xAC.
        utf8[0] = static_cast<char>(0xE0 | (unicode_letter >> 12));
        utf8[1] = static_cast<char>(0x80 | ((unicode_letter >> 6) & 0x3F));
        utf8[2] = static_cast<char>(0x80 | (unicode_letter & 0x3F));
    } else {
        utf8[0] = static_cast<char>(0xF0 | (unicode_letter >> 18));
        utf8[1] = static_cast<char>(0x80 | ((unicode_letter >> 12) & 0x3F));
        utf8[2] = static_cast<char>(0x80 | ((unicode_letter >> 6) & 0x3F));
        utf8[3] = static_cast<char>(0x80 | (unicode_letter & 0x3F));
    }
    const char* saved = dsc->text;
    dsc->text = utf8;
    lv_draw_label(layer, dsc, &a);
    // utf8 ends with this function, so the caller's pointer has to be put back.
    dsc->text = saved;
}

}  // extern "C"
