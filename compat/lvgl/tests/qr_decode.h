#pragma once

#include <array>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>

#include <gtest/gtest.h>

#include "lvgl.h"

// Whether zbarimg, which reads QR codes from pictures, is installed.
inline bool zbar_available() {
    return std::system("command -v zbarimg >/dev/null 2>&1") == 0;
}

// Whether pixel (x, y) of a QR code's I1 picture (its two palette colours, then the rows) shows a dark
// colour, by the palette entry its bit selects.
inline bool qr_dark_at(const lv_draw_buf_t* buf, int32_t x, int32_t y) {
    const auto* palette = reinterpret_cast<const lv_color32_t*>(buf->data);
    const uint8_t* rows = buf->data + 2 * sizeof(lv_color32_t);
    const int index = (rows[static_cast<size_t>(y) * buf->header.stride + x / 8] >> (7 - x % 8)) & 1;
    const lv_color32_t c = palette[index];
    return c.red + c.green + c.blue < 3 * 128;
}

// What zbarimg reads from a size x size picture (dark(x, y) tells a pixel's colour) framed in white; empty
// when it reads nothing.
template <class Dark>
std::string zbar_decode(int32_t size, Dark dark) {
    constexpr int32_t border = 20;
    const std::string path = testing::TempDir() + "qrcode.pgm";
    {
        std::ofstream out(path, std::ios::binary);
        const int32_t side = size + 2 * border;
        out << "P5\n" << side << " " << side << "\n255\n";
        for (int32_t y = -border; y < size + border; ++y) {
            for (int32_t x = -border; x < size + border; ++x) {
                const bool inside = x >= 0 && y >= 0 && x < size && y < size;
                out.put(static_cast<char>(inside && dark(x, y) ? 0 : 255));
            }
        }
    }
    FILE* pipe = popen(("zbarimg --raw -q " + path + " 2>/dev/null").c_str(), "r");
    std::string text;
    std::array<char, 256> chunk{};
    while (pipe && fgets(chunk.data(), static_cast<int>(chunk.size()), pipe)) text += chunk.data();
    if (pipe) pclose(pipe);
    while (!text.empty() && text.back() == '\n') text.pop_back();
    return text;
}
