/*
 * Builds a window's shrinking entry sequence in memory. For each step entry_frames makes a black
 * frame of the window's size, interpolates the picture's size and has draw_scaled average the
 * window into its centre. Colours are averaged as unpacked channels and packed again only when a
 * pixel is finished.
 */
#include "entry_frames.h"

#include <algorithm>
#include <cmath>

namespace {

struct Rgb {
    double r, g, b;
};

// Channels keep their own ranges, 0 to 31 and 0 to 63 for green, so an unscaled pixel comes back
// from pack unchanged.
Rgb unpack(uint16_t pixel) {
    return {static_cast<double>(pixel >> 11), static_cast<double>((pixel >> 5) & 0x3F),
            static_cast<double>(pixel & 0x1F)};
}

uint16_t pack(const Rgb& c) {
    const auto channel = [](double value, int max) {
        return static_cast<uint16_t>(std::clamp(static_cast<int>(std::lround(value)), 0, max));
    };
    return static_cast<uint16_t>(channel(c.r, 31) << 11 | channel(c.g, 63) << 5 | channel(c.b, 31));
}

// The window scaled to w x h: each pixel the mean of the window's pixels under it, parts weighed by
// how much of them it covers.
void draw_scaled(const Rgb565Picture& window, uint32_t w, uint32_t h, Rgb565Picture& frame) {
    const double sx = static_cast<double>(window.width) / w, sy = static_cast<double>(window.height) / h;
    // Needs w and h no larger than the frame; the unsigned margins would wrap otherwise.
    const uint32_t left = (frame.width - w) / 2, top = (frame.height - h) / 2;
    for (uint32_t y = 0; y < h; ++y) {
        const double y0 = y * sy, y1 = (y + 1) * sy;
        for (uint32_t x = 0; x < w; ++x) {
            // From 320 to 264 columns sx is about 1.212, so x = 1 covers 1.212 to 2.424: 0.788 of
            // column 1 and 0.424 of column 2.
            const double x0 = x * sx, x1 = (x + 1) * sx;
            Rgb sum{0, 0, 0};
            double area = 0;
            for (auto py = static_cast<uint32_t>(y0); py < std::min<double>(std::ceil(y1), window.height);
                 ++py) {
                const double wy = std::min<double>(py + 1, y1) - std::max<double>(py, y0);
                for (auto px = static_cast<uint32_t>(x0); px < std::min<double>(std::ceil(x1), window.width);
                     ++px) {
                    const double weight = wy * (std::min<double>(px + 1, x1) - std::max<double>(px, x0));
                    const Rgb c = unpack(window.pixels[std::size_t{py} * window.width + px]);
                    sum = {sum.r + c.r * weight, sum.g + c.g * weight, sum.b + c.b * weight};
                    area += weight;
                }
            }
            if (area > 0) sum = {sum.r / area, sum.g / area, sum.b / area};
            frame.pixels[std::size_t{top + y} * frame.width + left + x] = pack(sum);
        }
    }
}

}  // namespace

std::vector<Rgb565Picture> entry_frames(const Rgb565Picture& window, int count) {
    std::vector<Rgb565Picture> frames;
    const int steps = std::max(count, 2) - 1;
    for (int i = 0; i <= steps; ++i) {
        Rgb565Picture frame{window.width, window.height,
                            std::vector<uint16_t>(std::size_t{window.width} * window.height, 0)};
        // Linear in i: with 6 frames, steps is 5 and the widths run 320, 309, 298, 287, 276, 264.
        const auto size = [&](uint32_t whole, uint32_t thumb) {
            return static_cast<uint32_t>(whole - (static_cast<int64_t>(whole) - thumb) * i / steps);
        };
        draw_scaled(window, size(window.width, thumbnail_width), size(window.height, thumbnail_height),
                    frame);
        frames.push_back(std::move(frame));
    }
    return frames;
}
