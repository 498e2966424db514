/*
 * Checks a datagram against a frame layout and returns a view of its payload, valid only while the
 * caller's bytes stay in place.
 */
#include "kvm_frame.h"

#include "hostinfo/crc32.h"

namespace {
constexpr uint8_t magic[] = {'K', 'V', 'M'};
constexpr std::size_t crc_size = 4;
}  // namespace

uint32_t read_be32(const uint8_t* bytes) {
    return uint32_t{bytes[0]} << 24 | uint32_t{bytes[1]} << 16 | uint32_t{bytes[2]} << 8 | uint32_t{bytes[3]};
}

std::optional<std::span<const uint8_t>> kvm_frame_payload(const std::vector<uint8_t>& bytes,
                                                          const KvmFrameLayout& layout) {
    const std::size_t header = layout.length_offset + 4;
    // Must precede any indexing: a length offset of 4 needs 12 bytes, an offset of 8 needs 16.
    if (bytes.size() < header + crc_size) return std::nullopt;
    if (bytes[3] != layout.version) return std::nullopt;
    if (bytes[0] != magic[0] || bytes[1] != magic[1] || bytes[2] != magic[2]) return std::nullopt;

    // Held in 64 bits so that a length of 0xFFFFFFFF plus header and CRC cannot wrap to a small
    // sum.
    const uint64_t length = read_be32(bytes.data() + layout.length_offset);
    if (uint64_t{bytes.size()} < length + header + crc_size) return std::nullopt;
    const std::span<const uint8_t> payload(bytes.data() + header, static_cast<std::size_t>(length));
    const uint32_t crc = read_be32(payload.data() + payload.size());
    if (crc32_compute(payload.data(), payload.size(), crc32_iso_hdlc) != crc) return std::nullopt;
    return payload;
}
