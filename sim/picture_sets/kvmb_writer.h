#pragma once

#include <cstdint>
#include <filesystem>
#include <span>
#include <string>
#include <string_view>
#include <system_error>
#include <vector>

// An RGB565 picture, rows top to bottom without padding.
struct Rgb565Picture {
    uint32_t width = 0;
    uint32_t height = 0;
    std::vector<uint16_t> pixels;
};

// The picture as a KVMB file: the 60-byte little-endian header (magic, size, data size, the CRC-32 of the
// pixels, the name cut to 32 bytes), then the pixels, two little-endian bytes each.
std::vector<uint8_t> kvmb_bytes(const Rgb565Picture& picture, std::string_view name);

// Writes the frames as the picture set dir/set: files "frame1" … "frameN" in the order given (the loader
// orders a set by the number its file names end in), each named "<set>_<n>" in its header. An older set
// of that name is replaced.
std::error_code write_picture_set(const std::filesystem::path& dir, const std::string& set,
                                  std::span<const Rgb565Picture> frames);
