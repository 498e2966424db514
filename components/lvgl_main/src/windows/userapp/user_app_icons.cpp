/*
 * Draws the window's icons from formulas: each function hands DrawnIcon a size and a test that
 * tells for a pixel (x, y) whether it belongs to the shape. The tests combine integer ranges with
 * the ring and stroke helpers, y growing downwards. Each icon is a function-local static, built on
 * the first call and kept until the process ends, so the returned descriptor can stay in use as an
 * image source.
 */
#include "lvgl_main/windows/userapp/user_app_icons.h"

#include <cmath>
#include <cstdint>
#include <cstdlib>

#include "lvgl_main/windows/common/drawn_icon.h"

namespace user_app_icons {
namespace {

// Distance of (x, y) from the centre of a size x size icon, in pixels.
double radius(int32_t size, int32_t x, int32_t y) {
    // Pixels count from 0 to size - 1, so the centre of a 40-pixel icon is 19.5, between two
    // pixels.
    const double c = (size - 1) / 2.0;
    return std::hypot(x - c, y - c);
}

// The width reaches inwards from outer: 19.5 and 3 light the radii from 16.5 to 19.5, both ends
// included.
bool ring(int32_t size, int32_t x, int32_t y, double outer, double width) {
    const double r = radius(size, x, y);
    return r <= outer && r >= outer - width;
}

// Within width/2 of the segment (x0, y0) - (x1, y1).
bool stroke(double x, double y, double x0, double y0, double x1, double y1, double width) {
    const double dx = x1 - x0;
    const double dy = y1 - y0;
    // t is the place of the nearest point along the line, 0 at the start and 1 at the end.
    // Clamping it keeps that point on the segment and rounds the ends; the two points must differ,
    // or this divides by zero.
    double t = ((x - x0) * dx + (y - y0) * dy) / (dx * dx + dy * dy);
    t = t < 0 ? 0 : (t > 1 ? 1 : t);
    return std::hypot(x - (x0 + t * dx), y - (y0 + t * dy)) <= width / 2;
}

// The corner points are laid out for a 40-pixel icon. Scaling starts at the top left corner and
// widens the stroke as well: 1.1 moves the right end from (31, 12) to (34.1, 13.2).
bool tick_mark(double x, double y, double scale) {
    return stroke(x, y, 9 * scale, 20 * scale, 17 * scale, 28 * scale, 4 * scale) ||
           stroke(x, y, 17 * scale, 28 * scale, 31 * scale, 12 * scale, 4 * scale);
}

}  // namespace

const lv_image_dsc_t* hub() {
    static const DrawnIcon icon(40, 40, [](int32_t x, int32_t y) {
        // The remainder repeats one square: columns 2 to 17 and 23 to 38 are lit, and rows
        // likewise, which gives four squares.
        const int32_t cx = x % 21;
        const int32_t cy = y % 21;
        return x != 19 && x != 20 && y != 19 && y != 20 && cx >= 2 && cy >= 2 && cx <= 17 && cy <= 17;
    });
    return icon.dsc();
}

const lv_image_dsc_t* app() {
    static const DrawnIcon icon(40, 40, [](int32_t x, int32_t y) {
        const bool frame = (x < 3 || x > 36 || y < 3 || y > 36);
        // Half the triangle's height shrinks from 8 at x = 14 to 0 at x = 28; multiplying before
        // the integer division keeps the slope.
        const bool play = x >= 14 && x <= 28 && std::abs(y - 20) <= (28 - x) * 8 / 14;
        return frame || play;
    });
    return icon.dsc();
}

const lv_image_dsc_t* install() {
    static const DrawnIcon icon(40, 40, [](int32_t x, int32_t y) {
        const bool shaft = std::abs(x - 20) <= 2 && y >= 4 && y <= 24;
        // The arrow head narrows downwards, from 12 pixels either side at y = 16 to the tip at y =
        // 28.
        const bool head = y >= 16 && y <= 28 && std::abs(x - 20) <= 28 - y;
        const bool base = y >= 33 && y <= 36 && x >= 6 && x <= 33;
        return shaft || head || base;
    });
    return icon.dsc();
}

const lv_image_dsc_t* update() {
    static const DrawnIcon icon(40, 40, [](int32_t x, int32_t y) {
        const bool shaft = std::abs(x - 20) <= 2 && y >= 14 && y <= 29;
        const bool head = y >= 10 && y <= 20 && std::abs(x - 20) <= y - 10;
        return ring(40, x, y, 19.5, 3) || shaft || head;
    });
    return icon.dsc();
}

const lv_image_dsc_t* installed() {
    static const DrawnIcon icon(
        40, 40, [](int32_t x, int32_t y) { return ring(40, x, y, 19.5, 3) || tick_mark(x, y, 1.0); });
    return icon.dsc();
}

// Leaves the upper right quarter out of the ring, so the picture looks different when it is
// turned.
const lv_image_dsc_t* spinner() {
    static const DrawnIcon icon(
        48, 48, [](int32_t x, int32_t y) { return ring(48, x, y, 23.5, 5) && !(x > 24 && y < 24); });
    return icon.dsc();
}

const lv_image_dsc_t* done() {
    static const DrawnIcon icon(40, 40, [](int32_t x, int32_t y) { return tick_mark(x, y, 1.1); });
    return icon.dsc();
}

const lv_image_dsc_t* failed() {
    static const DrawnIcon icon(40, 40, [](int32_t x, int32_t y) {
        return stroke(x, y, 8, 8, 31, 31, 5) || stroke(x, y, 31, 8, 8, 31, 5);
    });
    return icon.dsc();
}

const lv_image_dsc_t* remove() {
    static const DrawnIcon icon(40, 40, [](int32_t x, int32_t y) {
        const bool lid = y >= 6 && y <= 9 && x >= 6 && x <= 33;
        const bool handle = y >= 2 && y <= 5 && x >= 15 && x <= 24;
        // An outline with walls and floor 3 pixels thick, plus a bar down the middle at x = 19 to
        // 21.
        const bool body = y >= 12 && y <= 37 && x >= 9 && x <= 30 &&
                          (x <= 11 || x >= 28 || y >= 35 || std::abs(x - 20) <= 1);
        return lid || handle || body;
    });
    return icon.dsc();
}

static bool chevron_left(int32_t x, int32_t y) {
    return stroke(x, y, 13, 3, 6, 10, 3) || stroke(x, y, 6, 10, 13, 17, 3);
}

const lv_image_dsc_t* back() {
    static const DrawnIcon icon(20, 20, chevron_left);
    return icon.dsc();
}

const lv_image_dsc_t* back_focused() {
    // Same shape as back(); only the last constructor argument differs.
    static const DrawnIcon icon(20, 20, chevron_left, 0x000000);
    return icon.dsc();
}

}  // namespace user_app_icons
