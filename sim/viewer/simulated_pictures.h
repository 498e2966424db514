#pragma once

#include <cstdint>
#include <string>
#include <vector>

// What the simulated appliance shows, read from its files as ARGB8888 pictures for the viewer.
struct Picture {
    int width = 0;
    int height = 0;
    std::vector<uint32_t> pixels;
};

// A whole file's bytes (none when it cannot be read).
std::vector<uint8_t> read_bytes(const std::string& path);

// The LCD panel upright as the user sees the UI (320 x 172) from the framebuffer file's bytes (172 x 320
// RGB565, the UI turned by a quarter onto it); empty while the file holds no whole frame.
Picture lcd_picture(const std::vector<uint8_t>& framebuffer);
// The OLED (128 x 64, white on black) from the shim's sim/oled (one byte a pixel); empty before its first
// frame.
Picture oled_picture(const std::vector<uint8_t>& lit);
// The LED strip's colours (0xRRGGBB each) from the bytes of the shim's sim/leds; empty while it holds none.
std::vector<uint32_t> led_colours(const std::vector<uint8_t>& leds);
