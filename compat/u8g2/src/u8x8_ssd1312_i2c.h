#pragma once

#include <cstdint>

#include "u8x8.h"

// The controller side of the stand-in: the SSD13xx command/data transfers over the byte callback.
namespace u8g2_impl {

inline constexpr int display_tile_width = 16;
inline constexpr int display_tile_height = 8;

// Fills in the display information and the callbacks; no bus traffic.
void setup_ssd1312_i2c_128x64(u8x8_t* u8x8, u8x8_msg_cb byte_cb, u8x8_msg_cb gpio_and_delay_cb);

// Sends one page (tile row) of 128 column bytes.
void send_page(u8x8_t* u8x8, uint8_t page, const uint8_t* columns);

}  // namespace u8g2_impl
