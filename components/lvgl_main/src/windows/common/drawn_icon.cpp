/*
 * Renders a yes-or-no function of pixel coordinates into an ARGB8888 picture, row by row at
 * construction, and describes the buffer to LVGL.
 */
#include "lvgl_main/windows/common/drawn_icon.h"

DrawnIcon::DrawnIcon(int32_t w, int32_t h, const Shape& inside, uint32_t rgb)
    : pixels_(static_cast<std::size_t>(w * h)) {
    const uint32_t opaque = 0xFF000000U | (rgb & 0xFFFFFFU);
    // Both values differ in alpha alone: rgb 0xFF0000 gives 0xFFFF0000 inside and 0x00FF0000
    // outside.
    const uint32_t clear = rgb & 0xFFFFFFU;
    for (int32_t y = 0; y < h; ++y) {
        for (int32_t x = 0; x < w; ++x) pixels_[y * w + x] = inside(x, y) ? opaque : clear;
    }
    dsc_.header.magic = LV_IMAGE_HEADER_MAGIC;
    dsc_.header.cf = LV_COLOR_FORMAT_ARGB8888;
    dsc_.header.w = static_cast<uint32_t>(w);
    dsc_.header.h = static_cast<uint32_t>(h);
    dsc_.header.stride = static_cast<uint32_t>(w * 4);
    dsc_.data_size = static_cast<uint32_t>(pixels_.size() * 4);
    // Points into pixels_, which must therefore not be resized afterwards.
    dsc_.data = reinterpret_cast<const uint8_t*>(pixels_.data());
}
