/*
 * Turns a buffer of 32-bit pixels into an uncompressed BMP and saves it as a new file.
 * write_snapshot_bmp first checks that the buffer can hold the rows its header claims, then builds
 * the whole file in memory with put16 and put32, which append little-endian whatever the host, and
 * hands it over in one piece.
 */
#include "lvgl_main/managers/snapshot_bmp.h"

#include <unistd.h>

#include <cstdint>

#include "tools/safe_write.h"

namespace {

void put16(std::string& out, std::uint16_t value) {
    const char bytes[] = {static_cast<char>(value & 0xFF), static_cast<char>(value >> 8)};
    out.append(bytes, 2);
}

void put32(std::string& out, std::uint32_t value) {
    const char bytes[] = {static_cast<char>(value & 0xFF), static_cast<char>((value >> 8) & 0xFF),
                          static_cast<char>((value >> 16) & 0xFF), static_cast<char>(value >> 24)};
    out.append(bytes, 4);
}

}  // namespace

bool write_snapshot_bmp(const lv_draw_buf_t& buffer, const std::string& path) {
    const std::uint32_t width = buffer.header.w;
    const std::uint32_t height = buffer.header.h;
    const std::uint32_t row = width * 4;
    const std::uint32_t stride = buffer.header.stride != 0 ? buffer.header.stride : row;
    if (buffer.data == nullptr || stride < row || std::uint64_t{stride} * height > buffer.data_size)
        return false;
    const std::uint32_t image_size = row * height;
    std::string out;
    out.reserve(54 + std::size_t{image_size});
    out.append("BM", 2);
    put32(out, 54 + image_size);
    put16(out, 0);
    put16(out, 0);
    // The pixels follow 14 bytes of file header and 40 of info header.
    put32(out, 54);
    put32(out, 40);
    put32(out, width);
    // A negative height marks the rows as top-down, the order of the buffer.
    put32(out, static_cast<std::uint32_t>(-static_cast<std::int32_t>(height)));
    put16(out, 1);
    put16(out, 32);
    put32(out, 0);
    put32(out, image_size);
    for (int i = 0; i < 4; ++i) put32(out, 0);
    for (std::uint32_t y = 0; y < height; ++y) {
        // Drops any stride padding; rows of 4-byte pixels already meet BMP's alignment.
        out.append(reinterpret_cast<const char*>(buffer.data + std::size_t{y} * stride), row);
    }
    // Whatever lies at the name (an earlier snapshot of the same second, a planted link) is removed, never
    // opened: the new file is created afresh.
    ::unlink(path.c_str());
    return tools::write_new_file(path, out);
}
