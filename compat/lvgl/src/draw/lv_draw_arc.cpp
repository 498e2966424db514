#include <algorithm>
#include <cmath>
#include <numbers>
#include <utility>
#include <vector>

#include "draw/sw/lv_draw_sw_blend.h"

namespace {

float clamp01(float v) {
    return std::clamp(v, 0.0f, 1.0f);
}

struct Ray {
    float sin;
    float cos;
};

float to_rad(int32_t deg) {
    return static_cast<float>(deg) * std::numbers::pi_v<float> / 180.0f;
}

int32_t mod360(int32_t deg) {
    const int32_t m = deg % 360;
    return m < 0 ? m + 360 : m;
}

// The box of the part of the ring from start clockwise over span degrees (stroke width inside radius):
// its end points, widened by half the width for round ends, and the outermost points of each axis it
// passes.
lv_area_t segment_box(int32_t cx, int32_t cy, int32_t radius, int32_t start, int32_t span, int32_t width,
                      bool rounded) {
    const lv_area_t ring = {cx - radius, cy - radius, cx + radius - 1, cy + radius - 1};
    if (span >= 360) return ring;
    const auto r_out = static_cast<float>(radius), r_in = static_cast<float>(radius - width);
    const float pad = rounded ? static_cast<float>(width) / 2.0f : 0.0f;
    float x1 = 1e9f, y1 = 1e9f, x2 = -1e9f, y2 = -1e9f;
    const auto take = [&](float x, float y, float grow) {
        x1 = std::min(x1, x - grow), x2 = std::max(x2, x + grow);
        y1 = std::min(y1, y - grow), y2 = std::max(y2, y + grow);
    };
    for (int32_t deg : {start, start + span}) {
        const float a = to_rad(deg);
        take(r_out * std::cos(a), r_out * std::sin(a), pad);
        take(r_in * std::cos(a), r_in * std::sin(a), pad);
    }
    for (int32_t axis = 0; axis < 720; axis += 90) {
        if (axis > start && axis < start + span)
            take(r_out * std::cos(to_rad(axis)), r_out * std::sin(to_rad(axis)), 0);
    }
    lv_area_t box = {
        cx + static_cast<int32_t>(std::floor(x1)) - 1, cy + static_cast<int32_t>(std::floor(y1)) - 1,
        cx + static_cast<int32_t>(std::ceil(x2)) + 1, cy + static_cast<int32_t>(std::ceil(y2)) + 1};
    lv_area_t out;
    return lv_area_intersect(&out, &box, &ring) ? out : ring;
}

}  // namespace

extern "C" {

void lv_draw_arc_dsc_init(lv_draw_arc_dsc_t* dsc) {
    *dsc = lv_draw_arc_dsc_t{};
    dsc->base.dsc_size = sizeof(lv_draw_arc_dsc_t);
    dsc->width = 1;
    dsc->opa = LV_OPA_COVER;
    dsc->color = lv_color_black();
}

void lv_draw_arc(lv_layer_t* layer, const lv_draw_arc_dsc_t* dsc) {
    if (!layer || !dsc || dsc->opa <= LV_OPA_MIN || dsc->width <= 0 || dsc->radius == 0) return;
    const int32_t span_raw = dsc->end_angle - dsc->start_angle;
    if (span_raw == 0) return;
    const bool full = span_raw >= 360 || span_raw <= -360;
    const int32_t start = mod360(dsc->start_angle);
    const int32_t span = full ? 360 : mod360(dsc->end_angle - start);
    if (span == 0) return;

    const int32_t radius = dsc->radius;
    const int32_t width = std::min<int32_t>(dsc->width, radius);
    const auto r_out = static_cast<float>(radius);
    const auto r_in = static_cast<float>(radius - width);
    const auto cx = static_cast<float>(dsc->center.x);
    const auto cy = static_cast<float>(dsc->center.y);
    const float a = to_rad(start);
    const float b = to_rad(start + span);
    const Ray ray_a{std::sin(a), std::cos(a)};
    const Ray ray_b{std::sin(b), std::cos(b)};
    // Round ends sit in the middle of the stroke at both end angles.
    const float cap_r = static_cast<float>(width) / 2.0f;
    const float mid_r = r_out - cap_r;
    const bool caps = dsc->rounded && !full;
    const float cap1x = cx + mid_r * ray_a.cos, cap1y = cy + mid_r * ray_a.sin;
    const float cap2x = cx + mid_r * ray_b.cos, cap2y = cy + mid_r * ray_b.sin;

    const lv_area_t box = segment_box(dsc->center.x, dsc->center.y, radius, start, span, width, dsc->rounded);
    lv_area_t c;
    if (!lv_area_intersect(&c, &box, &layer->_clip_area)) return;
    // Squared distances past which a pixel is wholly outside, or wholly inside the stroke's edges.
    const float out_far = (r_out + 0.5f) * (r_out + 0.5f);
    const float out_near = r_out > 0.5f ? (r_out - 0.5f) * (r_out - 0.5f) : 0.0f;
    const float in_far = r_in > 0.5f ? (r_in - 0.5f) * (r_in - 0.5f) : 0.0f;
    const float in_near = (r_in + 0.5f) * (r_in + 0.5f);
    const float cap_reach = cap_r + 1.0f;
    const bool narrow = span <= 180;
    // Past 180 degrees the arc is everything but the wedge it leaves out: the same test with the rays
    // swapped.
    const Ray first = narrow ? ray_a : ray_b;
    const Ray second = narrow ? ray_b : ray_a;
    const bool has_hole = r_in > 0;
    thread_local std::vector<uint8_t> mask;
    mask.resize(static_cast<size_t>(lv_area_get_width(&c)));
    // The coverage of each pixel: the angle first (outside it only a round end can cover the pixel), then
    // the distance from the centre where the pixel is near an edge of the stroke. Written out in the loop:
    // it runs for every pixel of the ring.
    const auto blend_span = [&](int32_t x1, int32_t x2, int32_t y, float dy, float dy2) {
        if (x1 > x2) return;
        const float py = dy + cy;
        const float start_term = dy * first.cos;
        const float end_term = dy * second.cos;
        const float cap1_dy = py - cap1y;
        const float cap2_dy = py - cap2y;
        bool any = false;
        for (int32_t x = x1; x <= x2; ++x) {
            const float dx = static_cast<float>(x) + 0.5f - cx;
            float cov = 1.0f;
            if (!full) {
                const float inside_start = -dx * first.sin + start_term;
                const float inside_end = dx * second.sin - end_term;
                const float w = clamp01(std::min(inside_start, inside_end) + 0.5f);
                cov = narrow ? w : 1.0f - w;
            }
            if (cov > 0.0f) {
                const float d2 = dx * dx + dy2;
                if (d2 > out_near || (has_hole && d2 < in_near)) {
                    const float d = std::sqrt(d2);
                    cov *= std::min(clamp01(r_out - d + 0.5f), has_hole ? clamp01(d - r_in + 0.5f) : 1.0f);
                }
            }
            if (caps && cov < 1.0f) {
                const float px = static_cast<float>(x) + 0.5f;
                for (const auto& [ex, ey] :
                     {std::pair{px - cap1x, cap1_dy}, std::pair{px - cap2x, cap2_dy}}) {
                    if (std::fabs(ex) > cap_reach || std::fabs(ey) > cap_reach) continue;
                    cov = std::max(cov, clamp01(cap_r - std::sqrt(ex * ex + ey * ey) + 0.5f));
                }
            }
            const auto m = static_cast<uint8_t>(cov * 255.0f + 0.5f);
            mask[static_cast<size_t>(x - x1)] = m;
            any = any || m != 0;
        }
        if (any) lv::draw_sw::blend_color_row(layer, x1, y, x2 - x1 + 1, dsc->color, dsc->opa, mask.data());
    };
    // Each row is drawn only where the ring can be: within the outer circle, around the hole. The round
    // ends lie inside the ring's width, so they are inside these spans too.
    for (int32_t y = c.y1; y <= c.y2; ++y) {
        const float dy = static_cast<float>(y) + 0.5f - cy;
        const float dy2 = dy * dy;
        if (dy2 >= out_far) continue;
        const float half = std::sqrt(out_far - dy2);
        const int32_t x1 = std::max(c.x1, static_cast<int32_t>(std::floor(cx - half - 0.5f)));
        const int32_t x2 = std::min(c.x2, static_cast<int32_t>(std::ceil(cx + half - 0.5f)));
        if (dy2 < in_far) {
            const float hole = std::sqrt(in_far - dy2);
            const auto h1 = static_cast<int32_t>(std::ceil(cx - hole - 0.5f)) + 1;
            const auto h2 = static_cast<int32_t>(std::floor(cx + hole - 0.5f)) - 1;
            if (h1 <= h2) {
                blend_span(x1, std::min(x2, h1 - 1), y, dy, dy2);
                blend_span(std::max(x1, h2 + 1), x2, y, dy, dy2);
                continue;
            }
        }
        blend_span(x1, x2, y, dy, dy2);
    }
}

void lv_draw_arc_get_area(int32_t x, int32_t y, uint16_t radius, lv_value_precise_t start_angle,
                          lv_value_precise_t end_angle, int32_t w, bool rounded, lv_area_t* area) {
    const int32_t span_raw = end_angle - start_angle;
    const bool full = span_raw >= 360 || span_raw <= -360;
    const int32_t start = mod360(start_angle);
    *area = segment_box(x, y, radius, start, full ? 360 : mod360(end_angle - start),
                        std::min<int32_t>(w, radius), rounded);
}

}  // extern "C"
