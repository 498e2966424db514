/*
 * Looks up glyphs through a font and its chain of fallbacks, independently of how each font stores
 * its data. A lookup records in resolved_font which font answered, and the bitmap and release
 * calls then go straight to that font, so the descriptor must be filled before either is used. If
 * no font has the letter, the descriptor describes an empty box and has no resolved font.
 */
#include <cstring>

#include "misc/lv_text_private.h"

extern "C" {

const lv_font_t* lv_font_default(void) {
    return &lv_font_montserrat_14;
}

bool lv_font_get_glyph_dsc(const lv_font_t* font, lv_font_glyph_dsc_t* dsc_out, uint32_t letter,
                           uint32_t letter_next) {
    if (!dsc_out) return false;
    // Callers may pass an uninitialised descriptor; it is cleared even when the font is null.
    std::memset(dsc_out, 0, sizeof(*dsc_out));
    if (!font) return false;

    // A font may answer with a placeholder of its own; a real glyph further down the chain still wins.
    const lv_font_t* placeholder_font = nullptr;
    for (const lv_font_t* f = font; f; f = f->fallback) {
        if (!f->get_glyph_dsc) continue;
        // Kerning is each font's own setting, so a fallback can differ here from the first font.
        const uint32_t next = f->kerning == LV_FONT_KERNING_NONE ? 0 : letter_next;
        if (!f->get_glyph_dsc(f, dsc_out, letter, next)) continue;
        if (!dsc_out->is_placeholder) {
            dsc_out->resolved_font = f;
            return true;
        }
        if (!placeholder_font) placeholder_font = f;
    }
    if (placeholder_font) {
        const uint32_t next = placeholder_font->kerning == LV_FONT_KERNING_NONE ? 0 : letter_next;
        // Asked again because fonts tried later in the chain may have overwritten the descriptor.
        placeholder_font->get_glyph_dsc(placeholder_font, dsc_out, letter, next);
        dsc_out->resolved_font = placeholder_font;
        return true;
    }

#if LV_USE_FONT_PLACEHOLDER
    // A line height of 18 gives a box 9 wide with an advance of 11. The advance is set although
    // the function returns false, so text layout leaves room for the box.
    dsc_out->box_w = static_cast<uint16_t>(font->line_height / 2);
    dsc_out->adv_w = static_cast<uint16_t>(dsc_out->box_w + 2);
#endif
    dsc_out->resolved_font = nullptr;
    dsc_out->box_h = static_cast<uint16_t>(font->line_height);
    dsc_out->ofs_x = 0;
    dsc_out->ofs_y = 0;
    dsc_out->format = LV_FONT_GLYPH_FORMAT_A1;
    dsc_out->is_placeholder = 1;
    return false;
}

const void* lv_font_get_glyph_bitmap(lv_font_glyph_dsc_t* g_dsc, lv_draw_buf_t* draw_buf) {
    // Also covers a letter no font had: its resolved_font is null and there is no bitmap to fetch.
    if (!g_dsc || !g_dsc->resolved_font || !g_dsc->resolved_font->get_glyph_bitmap) return nullptr;
    return g_dsc->resolved_font->get_glyph_bitmap(g_dsc, draw_buf);
}

void lv_font_glyph_release_draw_data(lv_font_glyph_dsc_t* g_dsc) {
    if (!g_dsc || !g_dsc->resolved_font || !g_dsc->resolved_font->release_glyph) return;
    g_dsc->resolved_font->release_glyph(g_dsc->resolved_font, g_dsc);
}

uint16_t lv_font_get_glyph_width(const lv_font_t* font, uint32_t letter, uint32_t letter_next) {
    if (lv::text_is_marker(letter)) return 0;
    lv_font_glyph_dsc_t g;
    // The result is ignored on purpose: a missing letter still has the width of its box, and a
    // null font leaves the advance at 0.
    lv_font_get_glyph_dsc(font, &g, letter, letter_next);
    return g.adv_w;
}

int32_t lv_font_get_line_height(const lv_font_t* font) {
    return font ? font->line_height : 0;
}

void lv_font_set_kerning(lv_font_t* font, lv_font_kerning_t kerning) {
    if (font) font->kerning = kerning == LV_FONT_KERNING_NONE ? 1 : 0;
}

}  // extern "C"
