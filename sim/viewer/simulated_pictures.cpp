/*
 * Turns the raw bytes of the simulated displays and LED strip into 32-bit colours. read_bytes
 * loads a file, and the other functions decode such bytes without touching files themselves. Bytes
 * that do not fit the expected form give an empty result instead of a partial picture.
 */
#include "simulated_pictures.h"

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <sstream>

namespace {

constexpr int panel_width = 172;
constexpr int panel_height = 320;
constexpr int oled_width = 128;
constexpr int oled_height = 64;

// Scales each channel to 0..255 so that full stays full: red 31 gives 255, green 32 gives 32 * 255
// / 63 = 129. Alpha is always opaque.
uint32_t argb_of_rgb565(uint16_t pixel) {
    const uint32_t red = (pixel >> 11) * 255 / 31;
    const uint32_t green = ((pixel >> 5) & 0x3f) * 255 / 63;
    const uint32_t blue = (pixel & 0x1f) * 255 / 31;
    return 0xff000000U | red << 16 | green << 8 | blue;
}

}  // namespace

std::vector<uint8_t> read_bytes(const std::string& path) {
    // Opened at its end, so that tellg gives the size.
    std::ifstream in(path, std::ios::binary | std::ios::ate);
    if (!in) return {};
    std::vector<uint8_t> bytes(static_cast<size_t>(std::max<std::streamoff>(0, in.tellg())));
    in.seekg(0);
    in.read(reinterpret_cast<char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    // Keeps only what was really read, in case the file shrank after its size was taken.
    bytes.resize(static_cast<size_t>(std::max<std::streamsize>(0, in.gcount())));
    return bytes;
}

Picture lcd_picture(const std::vector<uint8_t>& panel) {
    // A frame takes 172 * 320 * 2 = 110080 bytes; bytes beyond that are ignored.
    if (panel.size() < size_t{panel_width} * panel_height * 2) return {};
    Picture picture{panel_height, panel_width, std::vector<uint32_t>(size_t{panel_width} * panel_height)};
    // The UI's point (x, y) lies at the panel's (y, panel_height - 1 - x).
    for (int y = 0; y < picture.height; ++y) {
        for (int x = 0; x < picture.width; ++x) {
            // The UI's (0, 0) is row 319, column 0, at byte 319 * 172 * 2 = 109736; its (319, 171)
            // is row 0, column 171, at byte 342.
            const size_t at = (size_t(panel_height - 1 - x) * panel_width + size_t(y)) * 2;
            // The low byte comes first.
            picture.pixels[size_t(y) * size_t(picture.width) + size_t(x)] =
                argb_of_rgb565(static_cast<uint16_t>(panel[at] | panel[at + 1] << 8));
        }
    }
    return picture;
}

Picture oled_picture(const std::vector<uint8_t>& lit) {
    if (lit.size() != size_t{oled_width} * oled_height) return {};
    Picture picture{oled_width, oled_height, std::vector<uint32_t>(lit.size())};
    for (size_t i = 0; i < lit.size(); ++i) picture.pixels[i] = lit[i] != 0 ? 0xffffffffU : 0xff000000U;
    return picture;
}

std::vector<uint32_t> led_colours(const std::vector<uint8_t>& file) {
    std::istringstream in(std::string(file.begin(), file.end()));
    std::string header;
    std::string colours;
    // The first line is skipped, and the colours are all on the second.
    if (!std::getline(in, header) || !std::getline(in, colours)) return {};
    std::vector<uint32_t> leds;
    std::istringstream words(colours);
    std::string word;
    while (words >> word)
        leds.push_back(static_cast<uint32_t>(std::strtoul(word.c_str(), nullptr, 16)) & 0xffffffU);
    return leds;
}
