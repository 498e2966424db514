#pragma once

#include <cmath>
#include <cstdint>

// Plane figures the device pages draw their nav icons from: each tells whether the pixel (x, y) belongs
// to it, pixel centres at x + 0.5, y + 0.5.
namespace icon_shapes {

inline bool in_rect(int32_t x, int32_t y, int32_t left, int32_t top, int32_t width, int32_t height) {
    return x >= left && x < left + width && y >= top && y < top + height;
}

// The outline of a rectangle, thickness pixels wide, inside its bounds.
inline bool on_frame(int32_t x, int32_t y, int32_t left, int32_t top, int32_t width, int32_t height,
                     int32_t thickness) {
    return in_rect(x, y, left, top, width, height) &&
           !in_rect(x, y, left + thickness, top + thickness, width - 2 * thickness, height - 2 * thickness);
}

inline bool in_circle(int32_t x, int32_t y, double cx, double cy, double radius) {
    const double dx = x + 0.5 - cx;
    const double dy = y + 0.5 - cy;
    return dx * dx + dy * dy <= radius * radius;
}

// A stroke of the given width along the segment from (ax, ay) to (bx, by), with round ends.
inline bool on_segment(int32_t x, int32_t y, double ax, double ay, double bx, double by, double width) {
    const double px = x + 0.5 - ax;
    const double py = y + 0.5 - ay;
    const double sx = bx - ax;
    const double sy = by - ay;
    const double length2 = sx * sx + sy * sy;
    const double t = length2 > 0 ? std::fmax(0.0, std::fmin(1.0, (px * sx + py * sy) / length2)) : 0.0;
    const double dx = px - t * sx;
    const double dy = py - t * sy;
    return dx * dx + dy * dy <= width * width / 4;
}

}  // namespace icon_shapes
