/*
 * Decides whether a block of bytes is a usable KVMB picture and reads its size, data length and
 * name. check_kvmb tests the length before it reads any field and gives nullopt at the first
 * mismatch, so a header it returns fits the block and its pixels match their checksum.
 */
#include "lvgl_main/picture_loader/kvmb_header.h"

#include <zlib.h>

#include <cstring>

namespace {

std::uint32_t u32_at(const std::uint8_t* data) {
    return std::uint32_t{data[0]} | std::uint32_t{data[1]} << 8 | std::uint32_t{data[2]} << 16 |
           std::uint32_t{data[3]} << 24;
}

}  // namespace

std::optional<KvmbHeader> check_kvmb(const std::uint8_t* file, std::uint64_t length) {
    if (length < KvmbHeader::size) return std::nullopt;
    if (std::memcmp(file, "KVMB", 4) != 0 || file[4] != 0 || file[5] != 0 || file[16] != 0)
        return std::nullopt;
    KvmbHeader header;
    header.width = u32_at(file + 8);
    header.height = u32_at(file + 12);
    header.data_size = u32_at(file + 20);
    // The subtraction cannot wrap, as the length was checked first.
    if (header.data_size > length - KvmbHeader::size) return std::nullopt;
    // The descriptor keeps 16 bits of each side: a larger picture would be described wrongly.
    if (header.width > 0xFFFF || header.height > 0xFFFF) return std::nullopt;
    // Two bytes a pixel, reckoned in 64 bits: 65535 x 65535 x 2 does not fit in 32.
    if (std::uint64_t{2} * header.width * header.height > header.data_size) return std::nullopt;
    const std::uint8_t* pixels = file + KvmbHeader::size;
    if (crc32(0L, pixels, header.data_size) != u32_at(file + 24)) return std::nullopt;
    const char* name = reinterpret_cast<const char*>(file + 28);
    // The name may fill all 32 bytes without a terminator.
    header.name.assign(name, strnlen(name, 32));
    return header;
}
