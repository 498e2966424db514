#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <vector>

// An 8-bit RGB picture: rows top to bottom, three bytes per pixel (red, green, blue), no padding.
struct RgbPicture {
    int width = 0;
    int height = 0;
    std::vector<uint8_t> rgb;
};

// Reads an 8-bit RGB PNG file without interlacing (any row filters), as write_rgb_png writes them;
// nullopt when the file is missing, damaged or of another kind.
std::optional<RgbPicture> read_rgb_png(const std::filesystem::path& path);
