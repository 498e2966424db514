#pragma once

#include <cstdint>
#include <filesystem>
#include <vector>

// Writes an 8-bit greyscale PNG (stored, uncompressed deflate blocks), for pictures a person looks at.
bool write_grey_png(const std::filesystem::path& path, int width, int height,
                    const std::vector<uint8_t>& grey);
