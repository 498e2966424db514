#pragma once

#include <cstdint>

#include "u8g2.h"

// Pixel access shared by the drawing and text units: clipping to the display, rotation and draw colour.
namespace u8g2_impl {

// Coordinates arrive as u8g2_uint_t; a negative int passed in wraps, so it is read back as signed.
inline int coordinate(u8g2_uint_t value) {
    return static_cast<int16_t>(value);
}

// 0 clears, 1 sets, 2 toggles the pixel; pixels off the display are dropped.
void plot(u8g2_t* u8g2, int x, int y, uint8_t color);
void horizontal_run(u8g2_t* u8g2, int x, int y, int length, uint8_t color);
void vertical_run(u8g2_t* u8g2, int x, int y, int length, uint8_t color);

// The colour that 0-bits of bitmaps and glyph backgrounds take for a draw colour.
inline uint8_t opposite_color(uint8_t color) {
    return color == 0 ? 1 : 0;
}

}  // namespace u8g2_impl
