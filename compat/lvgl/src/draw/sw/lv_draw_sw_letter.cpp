/*
 * Draws a letter by asking the font for its glyph, turning that into 8-bit coverage and blending
 * the text colour through it. Coverage from fonts in the built-in format is kept in one shared
 * map, while other fonts' glyphs are decoded again on each draw into a scratch buffer. Without
 * usable coverage a frame is drawn instead.
 */
#include "draw/sw/lv_draw_sw_letter.h"

#include <unordered_map>
#include <vector>

#include "draw/sw/lv_draw_sw_blend.h"
#include "misc/lv_text_private.h"

namespace lv::draw_sw {

namespace {

bool is_out(const lv_area_t& a, const lv_area_t& clip) {
    return a.x2 < clip.x1 || a.x1 > clip.x2 || a.y2 < clip.y1 || a.y1 > clip.y2;
}

// A 1 px frame in the text colour.
void draw_placeholder(lv_layer_t* layer, const lv_draw_label_dsc_t& dsc, const lv_area_t& area) {
    lv_draw_rect_dsc_t frame;
    // Sets an opaque background and a border on all sides, so the overrides have to follow it.
    lv_draw_rect_dsc_init(&frame);
    frame.bg_opa = LV_OPA_TRANSP;
    frame.border_width = 1;
    frame.border_color = dsc.color;
    frame.border_opa = dsc.opa;
    lv_draw_rect(layer, &frame, &area);
}

// The glyph's coverage (box_w x box_h), decoded into bytes or wherever the font put it; NULL when the font
// has no bitmap for it.
const uint8_t* decode(lv_font_glyph_dsc_t& g, std::vector<uint8_t>& bytes) {
    const uint32_t size = uint32_t{g.box_w} * g.box_h;
    if (bytes.size() < size) bytes.resize(size);
    lv_draw_buf_t buf{};
    // A stride of box_w packs the rows without gaps, matching the mask stride draw_letter passes
    // to blend_color.
    if (lv_draw_buf_init(&buf, g.box_w, g.box_h, LV_COLOR_FORMAT_A8, g.box_w, bytes.data(), size) !=
        LV_RESULT_OK) {
        return nullptr;
    }
    const auto* result = static_cast<const lv_draw_buf_t*>(lv_font_get_glyph_bitmap(&g, &buf));
    return result ? result->data : nullptr;
}

struct GlyphKey {
    const void* font_dsc;
    uint32_t gid;
    bool operator==(const GlyphKey&) const = default;
};

struct GlyphKeyHash {
    size_t operator()(const GlyphKey& k) const {
        return std::hash<const void*>()(k.font_dsc) ^ (size_t{k.gid} * 0x9E3779B97F4A7C15ull);
    }
};

// Glyphs of fonts in the built-in format never change, and decoding them costs more than drawing them:
// their coverage is kept once decoded. The library draws from one thread.
std::unordered_map<GlyphKey, std::vector<uint8_t>, GlyphKeyHash>& decoded_glyphs() {
    static std::unordered_map<GlyphKey, std::vector<uint8_t>, GlyphKeyHash> glyphs;
    return glyphs;
}

const uint8_t* glyph_coverage(lv_font_glyph_dsc_t& g) {
    if (g.resolved_font->get_glyph_bitmap == lv_font_get_bitmap_fmt_txt) {
        const GlyphKey key{g.resolved_font->dsc, g.gid.index};
        auto& glyphs = decoded_glyphs();
        // An empty entry records that no coverage was kept, so the decode is not tried again.
        if (const auto it = glyphs.find(key); it != glyphs.end())
            return it->second.empty() ? nullptr : it->second.data();
        std::vector<uint8_t> bytes;
        if (decode(g, bytes) != bytes.data()) bytes.clear();
        // Map elements stay in place when the map grows, so the pointer holds until
        // forget_decoded_glyphs.
        const auto& kept = glyphs.emplace(key, std::move(bytes)).first->second;
        return kept.empty() ? nullptr : kept.data();
    }
    // Shared by successive calls: the coverage must be used before the next glyph is decoded.
    static std::vector<uint8_t> bytes;
    return decode(g, bytes);
}

}  // namespace

void forget_decoded_glyphs() {
    // Keys hold font addresses, and a later font at the same address would otherwise get the old
    // glyphs.
    decoded_glyphs().clear();
}

void draw_letter(lv_layer_t* layer, const lv_draw_label_dsc_t& dsc, const lv_point_t& pos, uint32_t letter,
                 const lv_area_t& bg_coords) {
    if (lv::text_is_marker(letter)) return;
    lv_font_glyph_dsc_t g;
    lv_font_get_glyph_dsc(dsc.font, &g, letter, '\0');
    if (g.box_w == 0 || g.box_h == 0) return;  // a space

    lv_area_t letter_coords;
    letter_coords.x1 = pos.x + g.ofs_x;
    letter_coords.x2 = letter_coords.x1 + g.box_w - 1;
    // With line_height 20, base_line 4 and pos.y 100 the baseline is at 116; a glyph 10 high with
    // ofs_y -3 covers rows 109 to 118.
    letter_coords.y1 = pos.y + (dsc.font->line_height - dsc.font->base_line) - g.box_h - g.ofs_y;
    letter_coords.y2 = letter_coords.y1 + g.box_h - 1;
    // Both boxes must be outside, since the frame uses bg_coords.
    if (is_out(letter_coords, layer->_clip_area) && is_out(bg_coords, layer->_clip_area)) return;

    const uint8_t* coverage = nullptr;
    if (g.resolved_font && g.format > LV_FONT_GLYPH_FORMAT_NONE && g.format < LV_FONT_GLYPH_FORMAT_IMAGE)
        coverage = glyph_coverage(g);
    if (coverage) {
        blend_color(layer, letter_coords, dsc.color, dsc.opa, coverage, g.box_w);
    } else {
        draw_placeholder(layer, dsc, bg_coords);
    }
    // Comes after the blend, as coverage may lie in memory the font supplied.
    lv_font_glyph_release_draw_data(&g);
}

}  // namespace lv::draw_sw
