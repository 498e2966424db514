#include <algorithm>
#include <cmath>
#include <numbers>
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

// Coverage of the wedge from ray a clockwise to ray b (at most 180 degrees apart) at offset (dx, dy).
float wedge(float dx, float dy, Ray a, Ray b) {
    const float inside_start = -dx * a.sin + dy * a.cos;
    const float inside_end = dx * b.sin - dy * b.cos;
    return clamp01(std::min(inside_start, inside_end) + 0.5f);
}

float to_rad(int32_t deg) {
    return static_cast<float>(deg) * std::numbers::pi_v<float> / 180.0f;
}

int32_t mod360(int32_t deg) {
    const int32_t m = deg % 360;
    return m < 0 ? m + 360 : m;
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

    lv_area_t box = {dsc->center.x - radius, dsc->center.y - radius, dsc->center.x + radius - 1,
                     dsc->center.y + radius - 1};
    lv_area_t c;
    if (!lv_area_intersect(&c, &box, &layer->_clip_area)) return;
    const int32_t w = lv_area_get_width(&c);
    std::vector<uint8_t> mask(static_cast<size_t>(w));
    for (int32_t y = c.y1; y <= c.y2; ++y) {
        const float dy = static_cast<float>(y) + 0.5f - cy;
        bool any = false;
        for (int32_t i = 0; i < w; ++i) {
            const float dx = static_cast<float>(c.x1 + i) + 0.5f - cx;
            const float d = std::sqrt(dx * dx + dy * dy);
            float cov = std::min(clamp01(r_out - d + 0.5f), r_in > 0 ? clamp01(d - r_in + 0.5f) : 1.0f);
            if (cov > 0.0f && !full) {
                // Past 180 degrees the arc is everything but the wedge it leaves out.
                cov *= span <= 180 ? wedge(dx, dy, ray_a, ray_b) : 1.0f - wedge(dx, dy, ray_b, ray_a);
            }
            if (caps) {
                for (const auto& [px, py] : {std::pair{cap1x, cap1y}, std::pair{cap2x, cap2y}}) {
                    const float ex = static_cast<float>(c.x1 + i) + 0.5f - px;
                    const float ey = static_cast<float>(y) + 0.5f - py;
                    cov = std::max(cov, clamp01(cap_r - std::sqrt(ex * ex + ey * ey) + 0.5f));
                }
            }
            mask[static_cast<size_t>(i)] = static_cast<uint8_t>(cov * 255.0f + 0.5f);
            any = any || mask[static_cast<size_t>(i)] != 0;
        }
        if (any) lv::draw_sw::blend_color(layer, {c.x1, y, c.x2, y}, dsc->color, dsc->opa, mask.data(), w);
    }
}

void lv_draw_arc_get_area(int32_t x, int32_t y, uint16_t radius, lv_value_precise_t, lv_value_precise_t,
                          int32_t, bool, lv_area_t* area) {
    *area = {x - radius, y - radius, x + radius - 1, y + radius - 1};
}

}  // extern "C"
