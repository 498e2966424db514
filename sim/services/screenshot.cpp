// Writes what the simulated LCD panel shows as an RGB PNG: reads the framebuffer file (172 x 320 RGB565,
// the panel upright) and turns it a quarter back, so the picture stands as the user sees the UI (320 x 172),
// scaled by a whole factor.
//   vormand_sim_screenshot FRAMEBUFFER OUT.png [SCALE]
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "png_writer.h"

namespace {

constexpr int panel_width = 172;
constexpr int panel_height = 320;

}  // namespace

int main(int argc, char** argv) {
    if (argc < 3) {
        std::fprintf(stderr, "usage: %s FRAMEBUFFER OUT.png [SCALE]\n", argv[0]);
        return 2;
    }
    const int scale = argc > 3 ? std::max(1, std::min(8, std::atoi(argv[3]))) : 1;
    std::ifstream in(argv[1], std::ios::binary);
    const std::vector<uint8_t> panel((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (panel.size() < size_t{panel_width} * panel_height * 2) {
        std::fprintf(stderr, "%s: %s holds no whole frame\n", argv[0], argv[1]);
        return 1;
    }
    // The UI turns its 320 x 172 picture by 90 degrees onto the panel: its point (x, y) lies at the panel's
    // (y, panel_height - 1 - x).
    const int width = panel_height * scale;
    const int height = panel_width * scale;
    std::vector<uint8_t> rgb(size_t(width) * size_t(height) * 3);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            const size_t at = (size_t(panel_height - 1 - x / scale) * panel_width + size_t(y / scale)) * 2;
            const uint16_t pixel = static_cast<uint16_t>(panel[at] | panel[at + 1] << 8);
            uint8_t* out = &rgb[(size_t(y) * size_t(width) + size_t(x)) * 3];
            out[0] = static_cast<uint8_t>((pixel >> 11) * 255 / 31);
            out[1] = static_cast<uint8_t>(((pixel >> 5) & 0x3f) * 255 / 63);
            out[2] = static_cast<uint8_t>((pixel & 0x1f) * 255 / 31);
        }
    }
    const std::string partial = std::string(argv[2]) + ".part";
    if (!write_rgb_png(partial, width, height, rgb)) {
        std::fprintf(stderr, "%s: cannot write %s\n", argv[0], argv[2]);
        return 1;
    }
    std::filesystem::rename(partial, argv[2]);
    return 0;
}
