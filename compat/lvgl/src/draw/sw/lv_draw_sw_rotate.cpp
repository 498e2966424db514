/*
 * Copies an image pixel by pixel into a second buffer, turning it by the requested quarter turns.
 * The loops walk the source row by row and compute where each pixel lands, so source and
 * destination must not overlap. Strides are in bytes and may exceed the pixel width.
 */
#include <cstring>

#include "lvgl.h"

extern "C" {

void lv_draw_sw_rotate(const void* src, void* dest, int32_t src_width, int32_t src_height, int32_t src_stride,
                       int32_t dest_stride, lv_display_rotation_t rotation, lv_color_format_t color_format) {
    const size_t px = lv_color_format_get_size(color_format);
    const auto* in = static_cast<const uint8_t*>(src);
    auto* out = static_cast<uint8_t*>(dest);
    for (int32_t y = 0; y < src_height; ++y) {
        const uint8_t* row = in + static_cast<size_t>(y) * static_cast<size_t>(src_stride);
        for (int32_t x = 0; x < src_width; ++x) {
            int32_t dx = x, dy = y;
            switch (rotation) {
                case LV_DISPLAY_ROTATION_90:
                    // For 90 and 270 the output is src_height wide and src_width high, so
                    // dest_stride must fit src_height pixels. In a 3x2 image, pixel (0, 0) goes to
                    // (0, 2).
                    dx = y, dy = src_width - 1 - x;
                    break;
                case LV_DISPLAY_ROTATION_180:
                    dx = src_width - 1 - x, dy = src_height - 1 - y;
                    break;
                case LV_DISPLAY_ROTATION_270:
                    dx = src_height - 1 - y, dy = x;
                    break;
                default:
                    break;
            }
            std::memcpy(out + static_cast<size_t>(dy) * static_cast<size_t>(dest_stride) +
                            static_cast<size_t>(dx) * px,
                        row + static_cast<size_t>(x) * px, px);
        }
    }
}

}  // extern "C"
