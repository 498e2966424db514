#pragma once

#include <zlib.h>

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

// A KVMB file for a test: the header fields as given, the pixels, and the CRC of the pixels unless crc is
// set.
struct KvmbFile {
    std::uint32_t width = 2;
    std::uint32_t height = 1;
    std::vector<std::uint8_t> pixels{0x00, 0xF8, 0xE0, 0x07};
    std::string name = "pic";
    std::int64_t data_size = -1;  // -1: the pixels' size
    std::int64_t crc = -1;        // -1: the right CRC

    std::vector<std::uint8_t> bytes() const {
        std::vector<std::uint8_t> file(60, 0);
        std::memcpy(file.data(), "KVMB", 4);
        auto put = [&](std::size_t at, std::uint32_t value) {
            for (int i = 0; i < 4; ++i)
                file[at + static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(value >> (8 * i));
        };
        put(8, width);
        put(12, height);
        put(20, data_size >= 0 ? static_cast<std::uint32_t>(data_size)
                               : static_cast<std::uint32_t>(pixels.size()));
        put(24, crc >= 0
                    ? static_cast<std::uint32_t>(crc)
                    : static_cast<std::uint32_t>(crc32(0L, pixels.data(), static_cast<uInt>(pixels.size()))));
        std::memcpy(file.data() + 28, name.data(), std::min<std::size_t>(name.size(), 32));
        file.insert(file.end(), pixels.begin(), pixels.end());
        return file;
    }
};
