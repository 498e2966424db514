#include "lvgl_main/pictures/builtin_pictures.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <functional>
#include <vector>

namespace {

// Whether a point of the picture (in pixels, continuous) lies inside the shape.
using Shape = std::function<bool(double x, double y)>;

// A picture and the descriptor LVGL draws it from.
struct Picture {
    std::vector<std::uint8_t> pixels;
    lv_image_dsc_t dsc{};

    Picture(int width, int height, lv_color_format_t format) {
        const std::uint32_t bytes = format == LV_COLOR_FORMAT_ARGB8888 ? 4 : 3;
        pixels.assign(std::size_t{bytes} * static_cast<std::size_t>(width * height), 0);
        dsc.header.magic = LV_IMAGE_HEADER_MAGIC;
        dsc.header.cf = format;
        dsc.header.w = static_cast<std::uint32_t>(width);
        dsc.header.h = static_cast<std::uint32_t>(height);
        dsc.header.stride = bytes * static_cast<std::uint32_t>(width);
        dsc.data_size = static_cast<std::uint32_t>(pixels.size());
        dsc.data = pixels.data();
    }
    // Moving keeps the pixels where the descriptor points.
    Picture(Picture&&) = default;
    Picture(const Picture&) = delete;
};

// A white icon whose alpha is the shape's coverage of each pixel, sampled 4 x 4 times.
Picture icon(int width, int height, const Shape& shape) {
    Picture picture(width, height, LV_COLOR_FORMAT_ARGB8888);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            int inside = 0;
            for (int sy = 0; sy < 4; ++sy)
                for (int sx = 0; sx < 4; ++sx)
                    inside += shape(x + (sx + 0.5) / 4, y + (sy + 0.5) / 4) ? 1 : 0;
            std::uint8_t* pixel = &picture.pixels[std::size_t{4} * static_cast<std::size_t>(y * width + x)];
            pixel[0] = pixel[1] = pixel[2] = 0xFF;
            pixel[3] = static_cast<std::uint8_t>(inside * 255 / 16);
        }
    }
    return picture;
}

bool in_box(double x, double y, double x1, double y1, double x2, double y2) {
    return x >= x1 && x < x2 && y >= y1 && y < y2;
}

bool in_circle(double x, double y, double cx, double cy, double r) {
    return (x - cx) * (x - cx) + (y - cy) * (y - cy) <= r * r;
}

// Inside a rectangle with corners rounded by r.
bool in_rounded(double x, double y, double x1, double y1, double x2, double y2, double r) {
    if (!in_box(x, y, x1, y1, x2, y2)) return false;
    const double cx = std::clamp(x, x1 + r, x2 - r);
    const double cy = std::clamp(y, y1 + r, y2 - r);
    return in_circle(x, y, cx, cy, r);
}

bool in_outline(double x, double y, double x1, double y1, double x2, double y2, double width) {
    return in_box(x, y, x1, y1, x2, y2) && !in_box(x, y, x1 + width, y1 + width, x2 - width, y2 - width);
}

// The Wi-Fi fan: a dot and three rings within 45 degrees of the upright.
bool wifi_shape(double x, double y) {
    const double cx = 15, cy = 19.5;
    const double dx = x - cx, dy = cy - y;
    const double r = std::hypot(dx, dy);
    if (r <= 2.5) return true;
    if (dy <= 0 || std::abs(dx) > dy) return false;
    for (double ring : {8.0, 13.5, 19.0})
        if (std::abs(r - ring) <= 1.6) return true;
    return false;
}

// An RJ45 socket: the frame, its latch notch and four contacts.
bool eth_shape(double x, double y) {
    if (in_outline(x, y, 1, 3, 25, 22, 2.2) && !in_box(x, y, 9, 20, 17, 22)) return true;
    if (in_outline(x, y, 8, 17, 18, 22, 2.0) && y >= 17 && !in_box(x, y, 10, 19, 16, 22)) return true;
    for (int pin = 0; pin < 4; ++pin)
        if (in_box(x, y, 6 + pin * 4, 6, 8 + pin * 4, 11)) return true;
    return false;
}

// The HDMI plug's face: a wide outline that narrows at its lower corners.
bool hdmi_shape(double x, double y) {
    auto inside = [](double px, double py, double inset) {
        const double top = 9 + inset, bottom = 21 - inset, left = 2 + inset, right = 28 - inset;
        if (py < top || py >= bottom || px < left || px >= right) return false;
        const double chamfer = 5 - inset * 0.4;
        const double from_bottom = bottom - py;
        if (from_bottom < chamfer) {
            const double cut = chamfer - from_bottom;
            return px >= left + cut && px < right - cut;
        }
        return true;
    };
    return (inside(x, y, 0) && !inside(x, y, 2.2)) || in_box(x, y, 8, 13, 22, 15);
}

// The USB trident: a stem with an arrow head, a round and a square branch, and a round foot.
bool usb_shape(double x, double y) {
    if (in_box(x, y, 14, 6, 16, 24)) return true;
    if (y >= 1 && y < 7 && std::abs(x - 15) <= (y - 1) * 0.6 + 0.5) return true;
    if (in_circle(x, y, 15, 25.5, 3.2)) return true;
    // Left branch up to a round end.
    if (std::abs((x - 15) + (y - 19) * 0.9) <= 1.1 && x >= 7.5 && x <= 15 && y >= 12 && y <= 19) return true;
    if (in_box(x, y, 7, 9, 9, 14) || in_circle(x, y, 8, 9, 2.2)) return true;
    // Right branch up to a square end.
    if (std::abs((x - 15) - (y - 16) * 0.9) <= 1.1 && x >= 15 && x <= 22.5 && y >= 9 && y <= 16) return true;
    if (in_box(x, y, 21, 5, 25, 10)) return true;
    return false;
}

// Black with the two digit tiles (151 x 136, corners of 28) in dark grey, lighter towards the top.
Picture draw_clock_background() {
    constexpr int width = 320, height = 172, tile_w = 151, tile_h = 136;
    constexpr int top = (height - tile_h) / 2;
    Picture picture(width, height, LV_COLOR_FORMAT_RGB888);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            const double px = x + 0.5, py = y + 0.5;
            const bool tile = in_rounded(px, py, 0, top, tile_w, top + tile_h, 28) ||
                              in_rounded(px, py, width - tile_w, top, width, top + tile_h, 28);
            const auto level = tile ? static_cast<std::uint8_t>(58 - 24 * (y - top) / tile_h) : 0;
            std::uint8_t* pixel = &picture.pixels[std::size_t{3} * static_cast<std::size_t>(y * width + x)];
            pixel[0] = pixel[1] = pixel[2] = level;
        }
    }
    return picture;
}

}  // namespace

const lv_image_dsc_t* wifi_icon() {
    static const Picture picture = icon(30, 21, wifi_shape);
    return &picture.dsc;
}

const lv_image_dsc_t* eth_icon() {
    static const Picture picture = icon(26, 23, eth_shape);
    return &picture.dsc;
}

const lv_image_dsc_t* hdmi_icon() {
    static const Picture picture = icon(30, 30, hdmi_shape);
    return &picture.dsc;
}

const lv_image_dsc_t* usb_icon() {
    static const Picture picture = icon(30, 30, usb_shape);
    return &picture.dsc;
}

const lv_image_dsc_t* clock_background() {
    static const Picture picture = draw_clock_background();
    return &picture.dsc;
}
