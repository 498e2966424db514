#include <algorithm>
#include <cmath>
#include <vector>

#include "draw/sw/lv_draw_sw_blend.h"
#include "draw/sw/lv_draw_sw_mask.h"

namespace {

using lv::draw_sw::blend_color;
using lv::draw_sw::mul8;
using lv::draw_sw::round_rect_row;

// Whether row y of a rounded rectangle is a plain span (outside the corner bands).
bool plain_row(const lv_area_t& a, int32_t r, int32_t y) {
    return y >= a.y1 + r && y <= a.y2 - r;
}

// Fills outer with its rounded corners, minus inner (with its own corners) when given.
void fill_shape(lv_layer_t* layer, const lv_area_t& outer, int32_t radius, const lv_area_t* inner,
                int32_t inner_radius, lv_color_t color, lv_opa_t opa) {
    lv_area_t c;
    if (!lv_area_intersect(&c, &outer, &layer->_clip_area)) return;
    const int32_t r = lv::draw_sw::clamp_radius(outer, radius);
    const int32_t ri = inner ? lv::draw_sw::clamp_radius(*inner, inner_radius) : 0;
    const int32_t w = lv_area_get_width(&c);
    std::vector<uint8_t> mask(static_cast<size_t>(w));
    std::vector<uint8_t> hole(inner ? static_cast<size_t>(w) : 0);
    for (int32_t y = c.y1; y <= c.y2; ++y) {
        const bool in_hole_rows = inner && y >= inner->y1 && y <= inner->y2;
        if (plain_row(outer, r, y) && (!in_hole_rows || plain_row(*inner, ri, y))) {
            if (!in_hole_rows) {
                if (!inner) {
                    // The whole band of plain rows at once.
                    const int32_t last = std::min(c.y2, outer.y2 - r);
                    blend_color(layer, {c.x1, y, c.x2, last}, color, opa);
                    y = last;
                } else {
                    blend_color(layer, {c.x1, y, c.x2, y}, color, opa);
                }
                continue;
            }
            // The sides beside the hole, down the whole band of rows where both shapes are plain.
            int32_t last = std::min({c.y2, outer.y2 - r, inner->y2 - ri});
            if (last < y) last = y;
            blend_color(layer, {c.x1, y, std::min(c.x2, inner->x1 - 1), last}, color, opa);
            blend_color(layer, {std::max(c.x1, inner->x2 + 1), y, c.x2, last}, color, opa);
            y = last;
            continue;
        }
        // Only the row's ends vary: between the corners of both shapes the row is solid, or empty over the
        // hole.
        const auto ends = [&](int32_t x1, int32_t x2) {
            if (x1 > x2) return;
            const int32_t n = x2 - x1 + 1;
            round_rect_row(outer, r, y, x1, n, mask.data());
            if (inner) {
                round_rect_row(*inner, ri, y, x1, n, hole.data());
                for (int32_t i = 0; i < n; ++i) mask[i] = mul8(mask[i], 255 - hole[i]);
            }
            lv::draw_sw::blend_color_row(layer, x1, y, n, color, opa, mask.data());
        };
        const int32_t mid1 =
            std::max(c.x1, in_hole_rows ? std::max(outer.x1 + r, inner->x1 + ri) : outer.x1 + r);
        const int32_t mid2 =
            std::min(c.x2, in_hole_rows ? std::min(outer.x2 - r, inner->x2 - ri) : outer.x2 - r);
        if (mid1 > mid2) {
            ends(c.x1, c.x2);
            continue;
        }
        ends(c.x1, mid1 - 1);
        if (!in_hole_rows) blend_color(layer, {mid1, y, mid2, y}, color, opa);
        ends(mid2 + 1, c.x2);
    }
}

// Signed distance from (px, py) to the edge of a rectangle with rounded corners: negative inside.
float rounded_rect_distance(const lv_area_t& a, float radius, float px, float py) {
    const float half_w = static_cast<float>(a.x2 - a.x1 + 1) / 2.0f;
    const float half_h = static_cast<float>(a.y2 - a.y1 + 1) / 2.0f;
    const float qx = std::fabs(px - (static_cast<float>(a.x1) + half_w)) - (half_w - radius);
    const float qy = std::fabs(py - (static_cast<float>(a.y1) + half_h)) - (half_h - radius);
    const float ox = std::max(qx, 0.0f);
    const float oy = std::max(qy, 0.0f);
    const float outside = (ox > 0.0f || oy > 0.0f) ? std::sqrt(ox * ox + oy * oy) : 0.0f;
    return outside + std::min(std::max(qx, qy), 0.0f) - radius;
}

// The box moved by the offset and grown by the spread, blurred over the shadow's width; nothing is drawn
// under the box itself.
void draw_shadow(lv_layer_t* layer, const lv_draw_rect_dsc_t& dsc, const lv_area_t& coords, int32_t radius) {
    lv_area_t shape = coords;
    lv_area_move(&shape, dsc.shadow_offset_x, dsc.shadow_offset_y);
    lv_area_increase(&shape, dsc.shadow_spread, dsc.shadow_spread);
    if (shape.x2 < shape.x1 || shape.y2 < shape.y1) return;
    const auto shape_r =
        static_cast<float>(lv::draw_sw::clamp_radius(shape, std::max(0, radius + dsc.shadow_spread)));
    // A shadow without blur still gets an anti-aliased edge.
    const float half = static_cast<float>(std::max(dsc.shadow_width, int32_t{1})) / 2.0f;
    lv_area_t reach = shape;
    const auto grow = static_cast<int32_t>(std::ceil(half)) + 1;
    lv_area_increase(&reach, grow, grow);
    lv_area_t c;
    if (!lv_area_intersect(&c, &reach, &layer->_clip_area)) return;
    const int32_t w = lv_area_get_width(&c);
    thread_local std::vector<uint8_t> mask;
    thread_local std::vector<uint8_t> hole;
    mask.resize(static_cast<size_t>(w));
    hole.resize(static_cast<size_t>(w));
    for (int32_t y = c.y1; y <= c.y2; ++y) {
        round_rect_row(coords, radius, y, c.x1, w, hole.data());
        const float py = static_cast<float>(y) + 0.5f;
        bool any = false;
        for (int32_t i = 0; i < w; ++i) {
            if (hole[i] == 255) {
                mask[i] = 0;
                continue;
            }
            const float d = rounded_rect_distance(shape, shape_r, static_cast<float>(c.x1 + i) + 0.5f, py);
            const float cov = std::clamp((half - d) / (2.0f * half), 0.0f, 1.0f);
            mask[i] = mul8(static_cast<uint32_t>(cov * 255.0f + 0.5f), 255 - hole[i]);
            any = any || mask[i] != 0;
        }
        if (any)
            lv::draw_sw::blend_color_row(layer, c.x1, y, w, dsc.shadow_color, dsc.shadow_opa, mask.data());
    }
}

}  // namespace

extern "C" {

void lv_draw_rect_dsc_init(lv_draw_rect_dsc_t* dsc) {
    *dsc = lv_draw_rect_dsc_t{};
    dsc->base.dsc_size = sizeof(lv_draw_rect_dsc_t);
    dsc->bg_color = lv_color_black();
    dsc->bg_opa = LV_OPA_COVER;
    dsc->border_color = lv_color_black();
    dsc->border_opa = LV_OPA_COVER;
    dsc->border_side = LV_BORDER_SIDE_FULL;
    dsc->outline_color = lv_color_black();
    dsc->outline_opa = LV_OPA_COVER;
    dsc->shadow_color = lv_color_black();
    dsc->shadow_opa = LV_OPA_COVER;
}

void lv_draw_rect(lv_layer_t* layer, const lv_draw_rect_dsc_t* dsc, const lv_area_t* coords) {
    if (!layer || !dsc || !coords || coords->x2 < coords->x1 || coords->y2 < coords->y1) return;
    const int32_t r = lv::draw_sw::clamp_radius(*coords, dsc->radius);
    if ((dsc->shadow_width > 0 || dsc->shadow_spread > 0) && dsc->shadow_opa > LV_OPA_MIN)
        draw_shadow(layer, *dsc, *coords, r);
    if (dsc->bg_opa > LV_OPA_MIN) fill_shape(layer, *coords, r, nullptr, 0, dsc->bg_color, dsc->bg_opa);

    const int32_t bw = dsc->border_width;
    if (bw > 0 && dsc->border_opa > LV_OPA_MIN && dsc->border_side != LV_BORDER_SIDE_NONE) {
        // Sides without a border push the hole out past the edge so nothing is drawn there.
        const int32_t away = -(r + bw + 1);
        const auto side = [&](lv_border_side_t s) { return (dsc->border_side & s) ? bw : away; };
        lv_area_t inner = {coords->x1 + side(LV_BORDER_SIDE_LEFT), coords->y1 + side(LV_BORDER_SIDE_TOP),
                           coords->x2 - side(LV_BORDER_SIDE_RIGHT), coords->y2 - side(LV_BORDER_SIDE_BOTTOM)};
        if (inner.x1 > inner.x2 || inner.y1 > inner.y2) {
            fill_shape(layer, *coords, r, nullptr, 0, dsc->border_color, dsc->border_opa);
        } else {
            fill_shape(layer, *coords, r, &inner, std::max(0, r - bw), dsc->border_color, dsc->border_opa);
        }
    }

    const int32_t ow = dsc->outline_width;
    if (ow > 0 && dsc->outline_opa > LV_OPA_MIN) {
        lv_area_t inner = *coords;
        lv_area_increase(&inner, dsc->outline_pad, dsc->outline_pad);
        lv_area_t outer = inner;
        lv_area_increase(&outer, ow, ow);
        // The outline follows the corners from outside: even a square box gets an outline rounded by its
        // width and gap.
        const int32_t outer_r = dsc->radius == LV_RADIUS_CIRCLE
                                    ? LV_RADIUS_CIRCLE
                                    : std::max(0, dsc->radius + ow + dsc->outline_pad);
        const int32_t outer_clamped = lv::draw_sw::clamp_radius(outer, outer_r);
        fill_shape(layer, outer, outer_clamped, &inner, std::max(0, outer_clamped - ow), dsc->outline_color,
                   dsc->outline_opa);
    }
}

}  // extern "C"
