/*
 * Draws a straight, smoothed line of any width and direction, with optional dashes and round ends.
 * Each pixel in the clipped box round the line is measured along and across the segment, and the
 * distances become a coverage value. A row of these values forms a mask, through which the colour
 * is blended.
 */
#include <algorithm>
#include <cmath>
#include <vector>

#include "draw/sw/lv_draw_sw_blend.h"

namespace {

float clamp01(float v) {
    return std::clamp(v, 0.0f, 1.0f);
}

}  // namespace

extern "C" {

void lv_draw_line_dsc_init(lv_draw_line_dsc_t* dsc) {
    *dsc = lv_draw_line_dsc_t{};
    dsc->base.dsc_size = sizeof(lv_draw_line_dsc_t);
    dsc->width = 1;
    dsc->opa = LV_OPA_COVER;
    dsc->color = lv_color_black();
}

void lv_draw_line(lv_layer_t* layer, const lv_draw_line_dsc_t* dsc) {
    if (!layer || !dsc || dsc->width <= 0 || dsc->opa <= LV_OPA_MIN) return;
    // End points are pixel centres; the stroke is width wide across the segment.
    const float x1 = static_cast<float>(dsc->p1.x) + 0.5f, y1 = static_cast<float>(dsc->p1.y) + 0.5f;
    const float x2 = static_cast<float>(dsc->p2.x) + 0.5f, y2 = static_cast<float>(dsc->p2.y) + 0.5f;
    const float half = static_cast<float>(dsc->width) / 2.0f;
    const float len = std::hypot(x2 - x1, y2 - y1);
    // A line of no length gets a horizontal direction, which avoids dividing by zero and still
    // draws a dot.
    const float ux = len > 0 ? (x2 - x1) / len : 1.0f, uy = len > 0 ? (y2 - y1) / len : 0.0f;
    // Unless raw, the ends cover their end pixels fully.
    const float ext = dsc->raw_end ? 0.0f : 0.5f;
    // Zero turns dashes off; both width and gap must be positive.
    const int32_t dash = dsc->dash_width > 0 && dsc->dash_gap > 0 ? dsc->dash_width + dsc->dash_gap : 0;

    // Half the width, plus room for the rounding and the soft edge.
    const int32_t reach = dsc->width / 2 + 2;
    const lv_area_t box = {std::min(dsc->p1.x, dsc->p2.x) - reach, std::min(dsc->p1.y, dsc->p2.y) - reach,
                           std::max(dsc->p1.x, dsc->p2.x) + reach, std::max(dsc->p1.y, dsc->p2.y) + reach};
    lv_area_t c;
    if (!lv_area_intersect(&c, &box, &layer->_clip_area)) return;
    const int32_t w = lv_area_get_width(&c);
    std::vector<uint8_t> mask(static_cast<size_t>(w));
    for (int32_t y = c.y1; y <= c.y2; ++y) {
        bool any = false;
        for (int32_t i = 0; i < w; ++i) {
            const float px = static_cast<float>(c.x1 + i) + 0.5f - x1;
            const float py = static_cast<float>(y) + 0.5f - y1;
            // The distance from p1 in the line's direction; across is the distance from its axis.
            const float along = px * ux + py * uy;
            const float across = std::fabs(-px * uy + py * ux);
            // Coverage falls from 1 to 0 over one pixel centred on the edge: at width 4, it is 1
            // at 1.5 across, 0.5 at 2 and 0 at 2.5.
            float cov = clamp01(half - across + 0.5f) * clamp01(std::min(along, len - along) + ext + 0.5f);
            const bool round_here = (along < 0 && dsc->round_start) || (along > len && dsc->round_end);
            if (round_here) {
                // Measured from the nearer end point, which makes the cap a half disc.
                const float ex = along < 0 ? px : px - (x2 - x1);
                const float ey = along < 0 ? py : py - (y2 - y1);
                // The larger value wins, so cap and stroke join without a seam.
                cov = std::max(cov, clamp01(half - std::hypot(ex, ey) + 0.5f));
            }
            // With dashes of 6 and gaps of 4, a pixel 7 along falls in a gap, and one 12 along is
            // in the second dash.
            if (dash && along >= 0 && static_cast<int32_t>(along) % dash >= dsc->dash_width) cov = 0;
            mask[static_cast<size_t>(i)] = static_cast<uint8_t>(cov * 255.0f + 0.5f);
            any = any || mask[static_cast<size_t>(i)] != 0;
        }
        // Rows the line doesn't touch are skipped, which is common in the box of a slanted line.
        if (any) lv::draw_sw::blend_color(layer, {c.x1, y, c.x2, y}, dsc->color, dsc->opa, mask.data(), w);
    }
}

}  // extern "C"
