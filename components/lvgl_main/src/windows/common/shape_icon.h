/*
 * Fills a pixel buffer from a yes-or-no function in the constructor and wraps it in an LVGL image
 * descriptor.
 */
#pragma once

#include <cstdint>
#include <functional>
#include <vector>

#include "lvgl.h"

// A white ARGB8888 icon whose opaque pixels are those for which inside(x, y) holds.
struct ShapeIcon {
    std::vector<std::uint32_t> pixels;
    lv_image_dsc_t dsc{};

    ShapeIcon(int32_t w, int32_t h, const std::function<bool(int32_t, int32_t)>& inside)
        : pixels(static_cast<std::size_t>(w * h)) {
        for (int32_t y = 0; y < h; ++y) {
            for (int32_t x = 0; x < w; ++x) pixels[y * w + x] = inside(x, y) ? 0xFFFFFFFFU : 0x00FFFFFFU;
        }
        dsc.header.magic = LV_IMAGE_HEADER_MAGIC;
        dsc.header.cf = LV_COLOR_FORMAT_ARGB8888;
        dsc.header.w = static_cast<uint32_t>(w);
        dsc.header.h = static_cast<uint32_t>(h);
        // Bytes per row at four bytes a pixel: a width of 18 gives 72.
        dsc.header.stride = static_cast<uint32_t>(w * 4);
        dsc.data_size = static_cast<uint32_t>(pixels.size() * 4);
        // The descriptor borrows the buffer, so the ShapeIcon must stay in place, with pixels
        // unresized, while an image uses dsc.
        dsc.data = reinterpret_cast<const uint8_t*>(pixels.data());
    }
};
