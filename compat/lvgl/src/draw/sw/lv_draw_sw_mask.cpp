#include "draw/sw/lv_draw_sw_mask.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace lv::draw_sw {

int32_t clamp_radius(const lv_area_t& area, int32_t radius) {
    const int32_t short_side = std::min(lv_area_get_width(&area), lv_area_get_height(&area));
    return std::clamp(radius, 0, short_side / 2);
}

namespace {

// Coverage of the pixel at (x, y) by a circle of radius r centred at (cx, cy), pixel centres at +0.5.
uint8_t circle_cov(float cx, float cy, float r, int32_t x, int32_t y) {
    const float dx = static_cast<float>(x) + 0.5f - cx;
    const float dy = static_cast<float>(y) + 0.5f - cy;
    const float c = r - std::sqrt(dx * dx + dy * dy) + 0.5f;
    if (c <= 0.0f) return 0;
    if (c >= 1.0f) return 255;
    return static_cast<uint8_t>(c * 255.0f + 0.5f);
}

}  // namespace

void round_rect_row(const lv_area_t& a, int32_t radius, int32_t y, int32_t x0, int32_t len, uint8_t* out) {
    if (y < a.y1 || y > a.y2) {
        std::memset(out, 0, static_cast<size_t>(len));
        return;
    }
    const int32_t r = clamp_radius(a, radius);
    const int32_t in1 = std::max(x0, a.x1);
    const int32_t in2 = std::min(x0 + len - 1, a.x2);
    std::memset(out, 0, static_cast<size_t>(len));
    if (in1 > in2) return;
    std::memset(out + (in1 - x0), 255, static_cast<size_t>(in2 - in1 + 1));
    if (r == 0) return;
    float cy;
    if (y < a.y1 + r) {
        cy = static_cast<float>(a.y1 + r);
    } else if (y > a.y2 - r) {
        cy = static_cast<float>(a.y2 + 1 - r);
    } else {
        return;
    }
    const auto rf = static_cast<float>(r);
    const float cx_left = static_cast<float>(a.x1 + r);
    const float cx_right = static_cast<float>(a.x2 + 1 - r);
    for (int32_t x = in1; x <= std::min(in2, a.x1 + r - 1); ++x)
        out[x - x0] = circle_cov(cx_left, cy, rf, x, y);
    for (int32_t x = std::max(in1, a.x2 - r + 1); x <= in2; ++x)
        out[x - x0] = circle_cov(cx_right, cy, rf, x, y);
}

ScopedRoundClip::ScopedRoundClip(lv_layer_t* layer, const lv_area_t& area, int32_t radius) : layer_(layer) {
    if (!layer->_clip_masks) {
        owned_ = std::make_unique<RoundClips>();
        layer->_clip_masks = owned_.get();
    }
    clips_ = static_cast<RoundClips*>(layer->_clip_masks);
    clips_->push_back({area, radius});
}

ScopedRoundClip::~ScopedRoundClip() {
    clips_->pop_back();
    if (owned_) layer_->_clip_masks = nullptr;
}

bool apply_clips(const lv_layer_t* layer, int32_t y, int32_t x0, int32_t len, uint8_t* out) {
    const auto* clips = static_cast<const RoundClips*>(layer->_clip_masks);
    if (!clips || clips->empty()) return true;
    uint8_t row[1024];
    bool any = false;
    for (const RoundClip& clip : *clips) {
        any = false;
        for (int32_t done = 0; done < len; done += static_cast<int32_t>(sizeof row)) {
            const int32_t n = std::min<int32_t>(len - done, sizeof row);
            round_rect_row(clip.area, clip.radius, y, x0 + done, n, row);
            for (int32_t i = 0; i < n; ++i) {
                out[done + i] = mul8(out[done + i], row[i]);
                any = any || out[done + i] != 0;
            }
        }
        if (!any) return false;
    }
    return any;
}

}  // namespace lv::draw_sw
