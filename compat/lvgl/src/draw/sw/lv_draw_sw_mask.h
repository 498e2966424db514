#pragma once

// Coverage of shapes per pixel row, and the rounded-corner clips a layer carries while children of a
// clip_corner object draw.
#include <cstdint>
#include <memory>
#include <vector>

#include "lvgl.h"

namespace lv::draw_sw {

// Radius clamped to half the shorter side (LV_RADIUS_CIRCLE included).
int32_t clamp_radius(const lv_area_t& area, int32_t radius);

// Coverage of row y of a rectangle with rounded corners, for the len pixels from x0, written to out.
void round_rect_row(const lv_area_t& area, int32_t radius, int32_t y, int32_t x0, int32_t len, uint8_t* out);

struct RoundClip {
    lv_area_t area;
    int32_t radius;
};

using RoundClips = std::vector<RoundClip>;

// Cuts what is drawn on layer to the rounded area while it lives.
class ScopedRoundClip {
  public:
    ScopedRoundClip(lv_layer_t* layer, const lv_area_t& area, int32_t radius);
    ~ScopedRoundClip();
    ScopedRoundClip(const ScopedRoundClip&) = delete;
    ScopedRoundClip& operator=(const ScopedRoundClip&) = delete;

  private:
    lv_layer_t* layer_;
    RoundClips* clips_;
    std::unique_ptr<RoundClips> owned_;
};

// Multiplies out (len pixels from x0 on row y) by the layer's rounded clips; false when it became all zero.
bool apply_clips(const lv_layer_t* layer, int32_t y, int32_t x0, int32_t len, uint8_t* out);

inline uint8_t mul8(uint32_t a, uint32_t b) {
    return static_cast<uint8_t>((a * b + 127) / 255);
}

}  // namespace lv::draw_sw
