/*
 * Encodes grey or RGB pixels as a PNG file. Both public functions pass through write_png, which
 * puts a filter byte before each row, deflates the rows, builds the signature and the IHDR, IDAT
 * and IEND chunks in memory, and opens the file last, so bad sizes or a failed compression leave
 * an existing file untouched.
 */
#include "png_writer.h"

#include <zlib.h>

#include <fstream>
#include <string>

namespace {

void put32(std::vector<uint8_t>& out, uint32_t v) {
    for (int shift = 24; shift >= 0; shift -= 8) out.push_back(static_cast<uint8_t>(v >> shift));
}

// The length counts data alone, while the CRC covers type and data, hence the joined copy. type
// must have at least four characters.
void chunk(std::vector<uint8_t>& png, const char* type, const std::vector<uint8_t>& data) {
    put32(png, static_cast<uint32_t>(data.size()));
    std::vector<uint8_t> typed(type, type + 4);
    typed.insert(typed.end(), data.begin(), data.end());
    png.insert(png.end(), typed.begin(), typed.end());
    put32(png, static_cast<uint32_t>(crc32(0, typed.data(), static_cast<uInt>(typed.size()))));
}

// Reserves zlib's worst-case size, then cuts to the size written. An empty result means failure,
// as a zlib stream has at least its header.
std::vector<uint8_t> deflated(const std::vector<uint8_t>& raw) {
    uLongf size = compressBound(static_cast<uLong>(raw.size()));
    std::vector<uint8_t> out(size);
    if (compress2(out.data(), &size, raw.data(), static_cast<uLong>(raw.size()), Z_DEFAULT_COMPRESSION) != Z_OK)
        return {};
    out.resize(size);
    return out;
}

// colour_type 0: one grey byte per pixel; 2: red, green and blue bytes.
bool write_png(const std::filesystem::path& path, int width, int height, const std::vector<uint8_t>& pixels,
               int channels, uint8_t colour_type) {
    const size_t row = static_cast<size_t>(width) * static_cast<size_t>(channels);
    if (width <= 0 || height <= 0 || pixels.size() < row * static_cast<size_t>(height)) return false;
    std::vector<uint8_t> raw;
    for (int y = 0; y < height; ++y) {
        raw.push_back(0);  // no filter
        const auto first = pixels.begin() + static_cast<long>(row * static_cast<size_t>(y));
        raw.insert(raw.end(), first, first + static_cast<long>(row));
    }
    std::vector<uint8_t> png = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
    std::vector<uint8_t> header;
    put32(header, static_cast<uint32_t>(width));
    put32(header, static_cast<uint32_t>(height));
    // Bit depth 8, the colour type, then zeros for compression, filter method and no interlacing;
    // read_rgb_png accepts this only with colour type 2.
    header.insert(header.end(), {8, colour_type, 0, 0, 0});
    chunk(png, "IHDR", header);
    const std::vector<uint8_t> data = deflated(raw);
    if (data.empty()) return false;
    chunk(png, "IDAT", data);
    chunk(png, "IEND", {});
    std::ofstream out(path, std::ios::binary);
    out.write(reinterpret_cast<const char*>(png.data()), static_cast<std::streamsize>(png.size()));
    return out.good();
}

}  // namespace

bool write_grey_png(const std::filesystem::path& path, int width, int height,
                    const std::vector<uint8_t>& grey) {
    return write_png(path, width, height, grey, 1, 0);
}

bool write_rgb_png(const std::filesystem::path& path, int width, int height,
                   const std::vector<uint8_t>& rgb) {
    return write_png(path, width, height, rgb, 3, 2);
}
