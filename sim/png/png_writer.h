#pragma once

#include <cstdint>
#include <filesystem>
#include <vector>

// PNG files (deflated with zlib) for pictures a person looks at; rows top to bottom, no
// padding. False when the pixels are too few for the size or the file cannot be written.

// 8-bit greyscale, one byte per pixel.
bool write_grey_png(const std::filesystem::path& path, int width, int height,
                    const std::vector<uint8_t>& grey);
// 8-bit RGB, three bytes per pixel (red, green, blue).
bool write_rgb_png(const std::filesystem::path& path, int width, int height, const std::vector<uint8_t>& rgb);
