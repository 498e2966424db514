/*
 * Serialises pictures and stores them as numbered frame files. write_picture_set clears the set's
 * directory, then has kvmb_bytes build each file in memory before writing it, and stops at the
 * first error.
 */
#include "kvmb_writer.h"

#include <zlib.h>

#include <cstring>
#include <fstream>

namespace {

void put_le32(std::vector<uint8_t>& bytes, std::size_t at, uint32_t value) {
    for (std::size_t i = 0; i < 4; ++i) bytes[at + i] = static_cast<uint8_t>(value >> (8 * i));
}

}  // namespace

std::vector<uint8_t> kvmb_bytes(const Rgb565Picture& picture, std::string_view name) {
    constexpr std::size_t header = 60;
    // Zero-filled, so header bytes not set below stay 0, as does the rest of a short name.
    std::vector<uint8_t> bytes(header + picture.pixels.size() * 2, 0);
    for (std::size_t i = 0; i < picture.pixels.size(); ++i) {
        bytes[header + 2 * i] = static_cast<uint8_t>(picture.pixels[i]);
        bytes[header + 2 * i + 1] = static_cast<uint8_t>(picture.pixels[i] >> 8);
    }
    const auto data_size = static_cast<uint32_t>(bytes.size() - header);
    std::memcpy(bytes.data(), "KVMB", 4);
    put_le32(bytes, 8, picture.width);
    put_le32(bytes, 12, picture.height);
    put_le32(bytes, 20, data_size);
    // Computed over the pixels only, so they must be in place first.
    put_le32(bytes, 24, static_cast<uint32_t>(crc32(0L, bytes.data() + header, data_size)));
    // Bytes 28 to 59; a name of 32 bytes or more leaves no terminating zero.
    std::memcpy(bytes.data() + 28, name.data(), std::min<std::size_t>(name.size(), 32));
    return bytes;
}

std::error_code write_picture_set(const std::filesystem::path& dir, const std::string& set,
                                  std::span<const Rgb565Picture> frames) {
    std::error_code error;
    const auto set_dir = dir / set;
    // Clearing first keeps surplus frames of a longer older set from surviving; a missing
    // directory is no error.
    std::filesystem::remove_all(set_dir, error);
    if (error) return error;
    std::filesystem::create_directories(set_dir, error);
    if (error) return error;
    for (std::size_t i = 0; i < frames.size(); ++i) {
        const std::string number = std::to_string(i + 1);
        const auto bytes = kvmb_bytes(frames[i], set + "_" + number);
        std::ofstream file(set_dir / ("frame" + number), std::ios::binary | std::ios::trunc);
        file.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
        // Closing flushes, so the check below also catches a late write failure.
        file.close();
        if (!file) return std::make_error_code(std::errc::io_error);
    }
    return {};
}
