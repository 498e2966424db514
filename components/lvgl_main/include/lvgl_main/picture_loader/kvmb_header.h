#pragma once

#include <cstdint>
#include <optional>
#include <string>

// A KVMB picture file: a 60-byte little-endian header, then RGB565 pixels (2 bytes a pixel, rows without
// padding) whose CRC-32 the header carries.
struct KvmbHeader {
    static constexpr std::uint64_t size = 60;

    std::uint32_t width = 0;
    std::uint32_t height = 0;
    std::uint32_t data_size = 0;
    std::string name;
};

// The header of a whole file of length bytes, when the file is a valid picture: the magic, the zero bytes,
// pixel data that fits the file and covers width x height, the CRC of the data, and a size that an image
// descriptor can hold (16 bits a side). Never reads beyond length.
std::optional<KvmbHeader> check_kvmb(const std::uint8_t* file, std::uint64_t length);
