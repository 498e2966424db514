/*
 * Assembles well-formed typed and untyped frames as byte vectors that tests can send or damage.
 */
#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

#include "hostinfo/crc32.h"

// Builds host-info frames for the tests.
namespace frame_bytes {

inline std::vector<uint8_t> bytes(std::string_view text) {
    return {text.begin(), text.end()};
}

inline void put_be32(std::vector<uint8_t>& out, uint32_t value) {
    // Most significant byte first: 0x01020304 is appended as 01 02 03 04.
    for (int shift = 24; shift >= 0; shift -= 8) out.push_back(static_cast<uint8_t>(value >> shift));
}

inline uint32_t crc_of(const std::vector<uint8_t>& payload) {
    return crc32_compute(payload.data(), payload.size(), crc32_iso_hdlc);
}

// The payload starts at offset 12, and an empty one gives a 16-byte frame with the length and CRC
// both 0.
inline std::vector<uint8_t> typed(uint32_t type, const std::vector<uint8_t>& payload) {
    std::vector<uint8_t> frame = {'K', 'V', 'M', 0x10};
    put_be32(frame, type);
    put_be32(frame, static_cast<uint32_t>(payload.size()));
    frame.insert(frame.end(), payload.begin(), payload.end());
    put_be32(frame, crc_of(payload));
    return frame;
}

// Without a type field the payload starts at offset 8, and the shortest frame has 12 bytes.
inline std::vector<uint8_t> untyped(const std::vector<uint8_t>& payload) {
    std::vector<uint8_t> frame = {'K', 'V', 'M', 0x00};
    put_be32(frame, static_cast<uint32_t>(payload.size()));
    frame.insert(frame.end(), payload.begin(), payload.end());
    put_be32(frame, crc_of(payload));
    return frame;
}

}  // namespace frame_bytes
