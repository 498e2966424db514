#pragma once

#include <cstddef>
#include <cstdint>

// The parameters of a 32-bit CRC.
struct Crc32Params {
    uint32_t poly;
    uint32_t init;
    uint32_t xorout;
    bool refin;
    bool refout;
};

// CRC-32 of IEEE 802.3 and zlib (CRC-32/ISO-HDLC), which the host-info frames carry.
inline constexpr Crc32Params crc32_iso_hdlc{0x04C11DB7, 0xFFFFFFFF, 0xFFFFFFFF, true, true};

// Bitwise, without tables.
uint32_t crc32_compute(const uint8_t* data, std::size_t length, const Crc32Params& params);
