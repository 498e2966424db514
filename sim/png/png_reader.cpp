/*
 * Decodes a PNG file into packed RGB rows. read_rgb_png loads the whole file, walks its chunks to
 * take the size from IHDR and gather the compressed bytes of IDAT, inflates them in one go, and
 * hands the result to unfilter, which rebuilds each row from bytes already decoded. A step that
 * fails gives nullopt, so a caller gets no partial picture.
 */
#include "png_reader.h"

#include <zlib.h>

#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>

namespace {

constexpr uint8_t signature[] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
constexpr std::size_t channels = 3;
// Larger files are not pictures of this project's screens.
constexpr uint32_t largest_side = 8192;

// Reads big-endian, PNG's byte order. The caller must make sure that four bytes exist from at on.
uint32_t get32(const std::vector<uint8_t>& bytes, std::size_t at) {
    return uint32_t{bytes[at]} << 24 | uint32_t{bytes[at + 1]} << 16 | uint32_t{bytes[at + 2]} << 8 |
           uint32_t{bytes[at + 3]};
}

// Picks the neighbour closest to left + up - up_left; ties go to left, then up, an order that must
// match the encoder's. With left 10, up 20 and up_left 12 the estimate is 18, the distances are 8,
// 2 and 6, and up is returned.
uint8_t paeth(uint8_t left, uint8_t up, uint8_t up_left) {
    const int p = int{left} + int{up} - int{up_left};
    const int to_left = std::abs(p - int{left});
    const int to_up = std::abs(p - int{up});
    const int to_up_left = std::abs(p - int{up_left});
    if (to_left <= to_up && to_left <= to_up_left) return left;
    return to_up <= to_up_left ? up : up_left;
}

// Undoes the row filters in place of the inflated rows (each a filter byte, then the row).
bool unfilter(const std::vector<uint8_t>& raw, std::size_t row, std::size_t rows, std::vector<uint8_t>& out) {
    out.assign(row * rows, 0);
    for (std::size_t y = 0; y < rows; ++y) {
        const uint8_t filter = raw[y * (row + 1)];
        const uint8_t* in = &raw[y * (row + 1) + 1];
        uint8_t* line = &out[y * row];
        const uint8_t* above = y > 0 ? &out[(y - 1) * row] : nullptr;
        for (std::size_t x = 0; x < row; ++x) {
            // Neighbours come from decoded output, one whole pixel back so that red predicts red;
            // those outside the picture count as 0.
            const uint8_t left = x >= channels ? line[x - channels] : 0;
            const uint8_t up = above ? above[x] : 0;
            const uint8_t up_left = above && x >= channels ? above[x - channels] : 0;
            uint8_t predicted = 0;
            switch (filter) {
                case 0:
                    break;
                case 1:
                    predicted = left;
                    break;
                case 2:
                    predicted = up;
                    break;
                case 3:
                    predicted = static_cast<uint8_t>((int{left} + int{up}) / 2);
                    break;
                case 4:
                    predicted = paeth(left, up, up_left);
                    break;
                default:
                    return false;
            }
            // The sum wraps modulo 256, as the filters require: 250 + 10 gives 4.
            line[x] = static_cast<uint8_t>(in[x] + predicted);
        }
    }
    return true;
}

}  // namespace

std::optional<RgbPicture> read_rgb_png(const std::filesystem::path& path) {
    std::ifstream file(path, std::ios::binary);
    if (!file) return std::nullopt;
    const std::vector<uint8_t> bytes{std::istreambuf_iterator<char>(file), {}};
    if (bytes.size() < sizeof signature ||
        !std::equal(std::begin(signature), std::end(signature), bytes.begin()))
        return std::nullopt;
    RgbPicture picture;
    std::vector<uint8_t> data;
    bool header = false;
    for (std::size_t at = sizeof signature; at + 12 <= bytes.size();) {
        const uint32_t length = get32(bytes, at);
        // The loop condition leaves at least 12 bytes (length, type, CRC), so the subtraction
        // cannot wrap, and this test keeps the body inside the file.
        if (length > bytes.size() - at - 12) return std::nullopt;
        const std::string type(bytes.begin() + static_cast<long>(at + 4),
                               bytes.begin() + static_cast<long>(at + 8));
        const std::size_t body = at + 8;
        if (type == "IHDR") {
            if (length != 13) return std::nullopt;
            picture.width = static_cast<int>(get32(bytes, body));
            picture.height = static_cast<int>(get32(bytes, body + 4));
            const bool rgb8 = bytes[body + 8] == 8 && bytes[body + 9] == 2;
            const bool plain = bytes[body + 10] == 0 && bytes[body + 11] == 0 && bytes[body + 12] == 0;
            if (!rgb8 || !plain || picture.width <= 0 || picture.height <= 0 ||
                get32(bytes, body) > largest_side || get32(bytes, body + 4) > largest_side)
                return std::nullopt;
            header = true;
        } else if (type == "IDAT") {
            // One zlib stream may be split across IDAT chunks at any byte, so the parts are joined
            // before inflating.
            data.insert(data.end(), bytes.begin() + static_cast<long>(body),
                        bytes.begin() + static_cast<long>(body + length));
        } else if (type == "IEND") {
            break;
        }
        at = body + length + 4;
    }
    if (!header) return std::nullopt;
    const std::size_t row = static_cast<std::size_t>(picture.width) * channels;
    const std::size_t rows = static_cast<std::size_t>(picture.height);
    std::vector<uint8_t> raw((row + 1) * rows);
    uLongf size = static_cast<uLongf>(raw.size());
    // size goes in as the room in raw and comes back as the count of bytes inflated; a stream too
    // short for the picture is refused too.
    if (uncompress(raw.data(), &size, data.data(), static_cast<uLong>(data.size())) != Z_OK ||
        size != raw.size())
        return std::nullopt;
    if (!unfilter(raw, row, rows, picture.rgb)) return std::nullopt;
    return picture;
}
