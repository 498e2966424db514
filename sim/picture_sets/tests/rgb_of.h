#pragma once

#include <cstdint>
#include <vector>

#include "kvmb_writer.h"

// The picture's pixels as 8-bit red, green and blue, each channel widened to the full range.
inline std::vector<uint8_t> rgb_of(const Rgb565Picture& picture) {
    std::vector<uint8_t> rgb;
    rgb.reserve(picture.pixels.size() * 3);
    for (uint16_t pixel : picture.pixels) {
        rgb.push_back(static_cast<uint8_t>((pixel >> 11) * 255 / 31));
        rgb.push_back(static_cast<uint8_t>(((pixel >> 5) & 0x3F) * 255 / 63));
        rgb.push_back(static_cast<uint8_t>((pixel & 0x1F) * 255 / 31));
    }
    return rgb;
}
