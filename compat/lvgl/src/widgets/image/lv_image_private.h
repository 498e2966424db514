#pragma once

// What an image keeps, shared with the canvas and the QR code built on it.
#include "core/widget_state.h"
#include "lvgl.h"

namespace lv {

struct ImageState : WidgetState {
    const void* src = nullptr;
    int32_t w = 0;
    int32_t h = 0;
    lv_point_t pivot{lv_pct(50), lv_pct(50)};
    int32_t rotation = 0;
    int32_t scale_x = LV_SCALE_NONE;
    int32_t scale_y = LV_SCALE_NONE;
    bool antialias = true;
    lv_image_align_t align = LV_IMAGE_ALIGN_CENTER;
};

}  // namespace lv
