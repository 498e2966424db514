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

// The LCD panel upright as the user sees the UI (320 x 172) from the framebuffer file (172 x 320 RGB565,
// the UI turned by a quarter onto it); empty while the file holds no whole frame.
Picture read_lcd_panel(const std::string& framebuffer);
// The OLED (128 x 64, white on black) from the shim's sim/oled (one byte a pixel); empty before its first
// frame.
Picture read_oled(const std::string& file);
// The LED strip's colours (0xRRGGBB each) from the shim's sim/leds; empty while it holds none.
std::vector<uint32_t> read_led_colours(const std::string& file);
