#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <vector>

// The frame layout both host-info handlers share: "KVM", a version byte, header fields up to and
// including a 32-bit big-endian payload length, the payload, and its CRC-32 (big-endian).
struct KvmFrameLayout {
    uint8_t version;
    // Offset of the payload length, which the payload follows.
    std::size_t length_offset;
};

uint32_t read_be32(const uint8_t* bytes);

// The payload when the bytes start with a valid frame of the layout. Every length is checked against
// the bytes at hand before it is used, so no field can make the check read or allocate beyond them.
std::optional<std::span<const uint8_t>> kvm_frame_payload(const std::vector<uint8_t>& bytes,
                                                          const KvmFrameLayout& layout);
