/*
 * Holds the OLED's frame buffer and the pixel operations that write to it. Setup ties a display
 * object to the one static buffer, plot() and the two run functions change bits in it, and
 * u8g2_SendBuffer() passes it on page by page. Drawing alone sends nothing, and setup leaves old
 * buffer contents in place.
 */
#include <algorithm>
#include <array>
#include <cstring>

#include "u8g2.h"
#include "u8g2_pixels.h"
#include "u8x8_ssd1312_i2c.h"

namespace u8g2_impl {
namespace {

constexpr int page_bytes = display_tile_width * 8;

// One buffer for every object this set-up makes, as a static frame buffer of the display.
std::array<uint8_t, size_t{display_tile_height} * page_bytes> ssd1312_128x64_buffer{};

}  // namespace

void plot(u8g2_t* u8g2, int x, int y, uint8_t color) {
    if (x < 0 || y < 0 || x >= u8g2->width || y >= u8g2->height) return;
    // Clipping comes first, so the turned coordinates stay in range too. With a half turn (0, 0)
    // becomes (127, 63): page 7, byte 7 * 128 + 127 = 1023, bit 7.
    if (u8g2->cb != nullptr && u8g2->cb->half_turn != 0) {
        x = u8g2->width - 1 - x;
        y = u8g2->height - 1 - y;
    }
    uint8_t& byte = u8g2->tile_buf_ptr[(y >> 3) * page_bytes + x];
    const auto bit = static_cast<uint8_t>(1u << (y & 7));
    switch (color) {
        case 0:
            byte = static_cast<uint8_t>(byte & ~bit);
            break;
        case 2:
            // Toggling a pixel twice restores it, so a shape drawn in colour 2 must visit each
            // pixel once.
            byte ^= bit;
            break;
        default:
            byte |= bit;
            break;
    }
}

void horizontal_run(u8g2_t* u8g2, int x, int y, int length, uint8_t color) {
    if (y < 0 || y >= u8g2->height) return;
    // Clipping the ends first spares the loop the pixels off screen: x = -3 with length 10 draws 0
    // to 6. A length of zero or less draws nothing.
    const int from = std::max(x, 0);
    const int to = std::min(x + length, static_cast<int>(u8g2->width));
    for (int i = from; i < to; ++i) plot(u8g2, i, y, color);
}

void vertical_run(u8g2_t* u8g2, int x, int y, int length, uint8_t color) {
    if (x < 0 || x >= u8g2->width) return;
    const int from = std::max(y, 0);
    const int to = std::min(y + length, static_cast<int>(u8g2->height));
    for (int i = from; i < to; ++i) plot(u8g2, x, i, color);
}

}  // namespace u8g2_impl

const u8g2_cb_t u8g2_cb_r0 = {0};
const u8g2_cb_t u8g2_cb_r2 = {1};

void u8g2_Setup_ssd1312_i2c_128x64_noname_f(u8g2_t* u8g2, const u8g2_cb_t* rotation, u8x8_msg_cb byte_cb,
                                            u8x8_msg_cb gpio_and_delay_cb) {
    // Zero is also the baseline font position, solid font mode and no font.
    std::memset(u8g2, 0, sizeof(*u8g2));
    // This has to follow the memset, which would wipe it, and precede the reads of display_info
    // below.
    u8g2_impl::setup_ssd1312_i2c_128x64(&u8g2->u8x8, byte_cb, gpio_and_delay_cb);
    u8g2->cb = rotation;
    u8g2->tile_buf_ptr = u8g2_impl::ssd1312_128x64_buffer.data();
    u8g2->tile_buf_height = u8g2_impl::display_tile_height;
    u8g2->width = u8g2->u8x8.display_info->pixel_width;
    u8g2->height = u8g2->u8x8.display_info->pixel_height;
    u8g2->font_height_mode = U8G2_FONT_HEIGHT_MODE_TEXT;
    u8g2->draw_color = 1;
}

void u8g2_ClearBuffer(u8g2_t* u8g2) {
    std::memset(u8g2->tile_buf_ptr, 0, size_t{u8g2->tile_buf_height} * u8g2_impl::page_bytes);
}

void u8g2_SendBuffer(u8g2_t* u8g2) {
    for (uint8_t page = 0; page < u8g2->tile_buf_height; ++page) {
        u8g2_impl::send_page(&u8g2->u8x8, page, u8g2->tile_buf_ptr + page * u8g2_impl::page_bytes);
    }
}

void u8g2_SetDrawColor(u8g2_t* u8g2, uint8_t color) {
    // Storing 1 for larger values makes u8g2_GetDrawColor() report the colour that is really
    // drawn.
    u8g2->draw_color = color > 2 ? 1 : color;
}
