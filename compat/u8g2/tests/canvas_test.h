#pragma once

#include <gtest/gtest.h>

#include <set>
#include <utility>

#include "u8g2.h"

// A u8g2 object without a bus, and the frame buffer read back as lit pixels (buffer coordinates).
class CanvasTest : public ::testing::Test {
  public:
    using Pixels = std::set<std::pair<int, int>>;

    static Pixels rectangle(int x, int y, int w, int h) {
        Pixels pixels;
        for (int j = y; j < y + h; ++j) {
            for (int i = x; i < x + w; ++i) pixels.emplace(i, j);
        }
        return pixels;
    }

    // Coordinates as a caller passes them, negative ones included.
    static u8g2_uint_t at(int value) { return static_cast<u8g2_uint_t>(value); }

  protected:
    void SetUp() override { setup(U8G2_R0); }

    void setup(const u8g2_cb_t* rotation) {
        u8g2_Setup_ssd1312_i2c_128x64_noname_f(&u8g2, rotation, nullptr, nullptr);
        u8g2_ClearBuffer(&u8g2);
    }

    bool lit(int x, int y) const { return (u8g2.tile_buf_ptr[(y / 8) * 128 + x] >> (y % 8)) & 1; }

    Pixels lit_pixels() const {
        Pixels pixels;
        for (int y = 0; y < 64; ++y) {
            for (int x = 0; x < 128; ++x) {
                if (lit(x, y)) pixels.emplace(x, y);
            }
        }
        return pixels;
    }

    u8g2_t u8g2{};
};
