#include <cstddef>

#include "u8g2.h"
#include "u8g2_pixels.h"

namespace u8g2_impl {
namespace {

// Visits the points of one octant of the midpoint circle of radius r: (x, y) from (0, r) while x < y.
template <typename Visit>
void midpoint_circle(int r, Visit visit) {
    int f = 1 - r;
    int ddf_x = 1;
    int ddf_y = -2 * r;
    int x = 0;
    int y = r;
    visit(x, y);
    while (x < y) {
        if (f >= 0) {
            --y;
            ddf_y += 2;
            f += ddf_y;
        }
        ++x;
        ddf_x += 2;
        f += ddf_x;
        visit(x, y);
    }
}

// Each quadrant includes both of its axis end points.
void circle_section(u8g2_t* u8g2, int x, int y, int x0, int y0, uint8_t option) {
    const uint8_t color = u8g2->draw_color;
    if (option & U8G2_DRAW_UPPER_RIGHT) {
        plot(u8g2, x0 + x, y0 - y, color);
        plot(u8g2, x0 + y, y0 - x, color);
    }
    if (option & U8G2_DRAW_UPPER_LEFT) {
        plot(u8g2, x0 - x, y0 - y, color);
        plot(u8g2, x0 - y, y0 - x, color);
    }
    if (option & U8G2_DRAW_LOWER_RIGHT) {
        plot(u8g2, x0 + x, y0 + y, color);
        plot(u8g2, x0 + y, y0 + x, color);
    }
    if (option & U8G2_DRAW_LOWER_LEFT) {
        plot(u8g2, x0 - x, y0 + y, color);
        plot(u8g2, x0 - y, y0 + x, color);
    }
}

// Filled quadrants as columns from the centre row outwards, the centre row and column included.
void disc_section(u8g2_t* u8g2, int x, int y, int x0, int y0, uint8_t option) {
    const uint8_t color = u8g2->draw_color;
    if (option & U8G2_DRAW_UPPER_RIGHT) {
        vertical_run(u8g2, x0 + x, y0 - y, y + 1, color);
        vertical_run(u8g2, x0 + y, y0 - x, x + 1, color);
    }
    if (option & U8G2_DRAW_UPPER_LEFT) {
        vertical_run(u8g2, x0 - x, y0 - y, y + 1, color);
        vertical_run(u8g2, x0 - y, y0 - x, x + 1, color);
    }
    if (option & U8G2_DRAW_LOWER_RIGHT) {
        vertical_run(u8g2, x0 + x, y0, y + 1, color);
        vertical_run(u8g2, x0 + y, y0, x + 1, color);
    }
    if (option & U8G2_DRAW_LOWER_LEFT) {
        vertical_run(u8g2, x0 - x, y0, y + 1, color);
        vertical_run(u8g2, x0 - y, y0, x + 1, color);
    }
}

void disc(u8g2_t* u8g2, int x0, int y0, int r, uint8_t option) {
    midpoint_circle(r, [&](int x, int y) { disc_section(u8g2, x, y, x0, y0, option); });
}

void box(u8g2_t* u8g2, int x, int y, int w, int h) {
    for (int row = 0; row < h; ++row) horizontal_run(u8g2, x, y + row, w, u8g2->draw_color);
}

// Whether [v0, v1) meets [a0, a1) as u8g2 decides it: v1 below v0 means the range wrapped around, and an
// empty range inside counts as meeting.
bool meets(u8g2_uint_t a0, u8g2_uint_t a1, u8g2_uint_t v0, u8g2_uint_t v1) {
    if (v0 < a1) return v1 > a0 || v0 > v1;
    return v1 > a0 && v0 > v1;
}

}  // namespace
}  // namespace u8g2_impl

using u8g2_impl::coordinate;

void u8g2_DrawPixel(u8g2_t* u8g2, u8g2_uint_t x, u8g2_uint_t y) {
    u8g2_impl::plot(u8g2, coordinate(x), coordinate(y), u8g2->draw_color);
}

void u8g2_DrawBox(u8g2_t* u8g2, u8g2_uint_t x, u8g2_uint_t y, u8g2_uint_t w, u8g2_uint_t h) {
    u8g2_impl::box(u8g2, coordinate(x), coordinate(y), w, h);
}

// Computed in u8g2_uint_t as u8g2 does, so a radius beyond half the box, or a box of height 0, draws what
// u8g2 draws: the differences wrap around and the bands then reach to the display's edges.
void u8g2_DrawRBox(u8g2_t* u8g2, u8g2_uint_t x, u8g2_uint_t y, u8g2_uint_t w, u8g2_uint_t h, u8g2_uint_t r) {
    using u8g2_impl::meets;
    if (!meets(0, u8g2->width, x, static_cast<u8g2_uint_t>(x + w)) ||
        !meets(0, u8g2->height, y, static_cast<u8g2_uint_t>(y + h))) {
        return;
    }
    const auto x_left = static_cast<u8g2_uint_t>(x + r);
    const auto y_upper = static_cast<u8g2_uint_t>(y + r);
    const auto x_right = static_cast<u8g2_uint_t>(x + w - r - 1);
    const auto y_lower = static_cast<u8g2_uint_t>(y + h - r - 1);
    const int radius = r;
    u8g2_impl::disc(u8g2, coordinate(x_left), coordinate(y_upper), radius, U8G2_DRAW_UPPER_LEFT);
    u8g2_impl::disc(u8g2, coordinate(x_right), coordinate(y_upper), radius, U8G2_DRAW_UPPER_RIGHT);
    u8g2_impl::disc(u8g2, coordinate(x_left), coordinate(y_lower), radius, U8G2_DRAW_LOWER_LEFT);
    u8g2_impl::disc(u8g2, coordinate(x_right), coordinate(y_lower), radius, U8G2_DRAW_LOWER_RIGHT);
    const auto band_width = static_cast<u8g2_uint_t>(w - r - r);
    if (band_width >= 3) {
        const int left = coordinate(static_cast<u8g2_uint_t>(x_left + 1));
        u8g2_impl::box(u8g2, left, coordinate(y), band_width - 2, radius + 1);
        u8g2_impl::box(u8g2, left, coordinate(y_lower), band_width - 2, radius + 1);
    }
    const auto band_height = static_cast<u8g2_uint_t>(h - r - r);
    if (band_height >= 3) {
        u8g2_impl::box(u8g2, coordinate(x), coordinate(static_cast<u8g2_uint_t>(y_upper + 1)), w,
                       band_height - 2);
    }
}

void u8g2_DrawCircle(u8g2_t* u8g2, u8g2_uint_t x0, u8g2_uint_t y0, u8g2_uint_t rad, uint8_t option) {
    const int cx = coordinate(x0);
    const int cy = coordinate(y0);
    u8g2_impl::midpoint_circle(rad,
                               [&](int x, int y) { u8g2_impl::circle_section(u8g2, x, y, cx, cy, option); });
}

void u8g2_DrawXBM(u8g2_t* u8g2, u8g2_uint_t x, u8g2_uint_t y, u8g2_uint_t w, u8g2_uint_t h,
                  const uint8_t* bitmap) {
    if (bitmap == nullptr) return;
    const int left = coordinate(x);
    const int top = coordinate(y);
    const size_t row_bytes = (size_t{w} + 7) / 8;
    const uint8_t color = u8g2->draw_color;
    for (int row = 0; row < h; ++row) {
        const int py = top + row;
        if (py < 0 || py >= u8g2->height) continue;
        const uint8_t* bits = bitmap + static_cast<size_t>(row) * row_bytes;
        for (int column = 0; column < w; ++column) {
            const bool set = (bits[column >> 3] >> (column & 7)) & 1;
            u8g2_impl::plot(u8g2, left + column, py, set ? color : u8g2_impl::opposite_color(color));
        }
    }
}
