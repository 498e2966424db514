/*
 * Paints RGB565 test images that carry their sequence number and input format in the pixels, and
 * reads them back. render_rgb565() draws edges, a flat inside and a moving bar, then writes eight
 * code words over the middle row; decode_rgb565() reads the same pixels and checks them against
 * words_of(). The two must keep the same word positions and size limits. Strides count pixels of
 * two bytes.
 */
#include "ax_sim/test_pattern.h"

#include <array>

namespace ax_sim {
namespace {

constexpr uint16_t kMagic = 0xA5A5;
constexpr uint32_t kWords = 8;
constexpr uint32_t kFirstWordX = 16;

void put(uint8_t* frame, uint32_t stride, uint32_t x, uint32_t y, uint16_t value) {
    // With stride 100, pixel (3, 2) starts at byte (2 * 100 + 3) * 2 = 406. The low byte goes
    // first on any host, as get() expects.
    uint8_t* at = frame + (static_cast<size_t>(y) * stride + x) * 2;
    at[0] = static_cast<uint8_t>(value & 0xFF);
    at[1] = static_cast<uint8_t>(value >> 8);
}

uint16_t get(const uint8_t* frame, uint32_t stride, uint32_t x, uint32_t y) {
    const uint8_t* at = frame + (static_cast<size_t>(y) * stride + x) * 2;
    return static_cast<uint16_t>(at[0] | (at[1] << 8));
}

// Only 48 bits of the sequence and 16 of each other field survive: sequence 0x12345 becomes
// 0x2345, 1, 0.
std::array<uint16_t, kWords> words_of(const PatternInfo& info) {
    std::array<uint16_t, kWords> words{kMagic,
                                       static_cast<uint16_t>(info.seq & 0xFFFF),
                                       static_cast<uint16_t>((info.seq >> 16) & 0xFFFF),
                                       static_cast<uint16_t>((info.seq >> 32) & 0xFFFF),
                                       static_cast<uint16_t>(info.width),
                                       static_cast<uint16_t>(info.height),
                                       static_cast<uint16_t>(info.fps),
                                       0};
    uint16_t sum = 0;
    // The factor 31 makes the sum depend on word order. The loop stops before the last word, which
    // receives the sum.
    for (uint32_t i = 0; i + 1 < kWords; ++i) sum = static_cast<uint16_t>(sum * 31 + words[i]);
    words[kWords - 1] = sum;
    return words;
}

// Top and bottom win the corners. The result 0 means inside, so no edge colour may be 0.
uint16_t edge_colour(uint32_t x, uint32_t y, uint32_t width, uint32_t height) {
    if (y < kEdgeWidth) return kTopEdge;
    if (y >= height - kEdgeWidth) return kBottomEdge;
    if (x < kEdgeWidth) return kLeftEdge;
    if (x >= width - kEdgeWidth) return kRightEdge;
    return 0;
}

}  // namespace

void render_rgb565(uint8_t* frame, uint32_t width, uint32_t height, uint32_t stride,
                   const PatternInfo& info) {
    // The inside shows the input's resolution as colour and a bar that moves with the sequence.
    auto inside = static_cast<uint16_t>(((info.width / 64) & 0x1F) << 11 | ((info.height / 16) & 0x3F) << 5);
    // Sequence 650 on a 640 pixel wide frame puts the bar in column 10. The edge colours hide it
    // in the outer columns.
    uint32_t bar = width > 0 ? static_cast<uint32_t>(info.seq % width) : 0;
    for (uint32_t y = 0; y < height; ++y) {
        for (uint32_t x = 0; x < width; ++x) {
            uint16_t colour = edge_colour(x, y, width, height);
            if (colour == 0) colour = x == bar ? 0xFFFF : inside;
            put(frame, stride, x, y, colour);
        }
    }
    // Frames too small to keep the words clear of the edges are left without them.
    if (width < kFirstWordX + kWords + kEdgeWidth || height <= 2 * kEdgeWidth) return;
    auto words = words_of(info);
    for (uint32_t i = 0; i < kWords; ++i) put(frame, stride, kFirstWordX + i, height / 2, words[i]);
}

std::optional<PatternInfo> decode_rgb565(const uint8_t* frame, size_t size, uint32_t width, uint32_t height,
                                         uint32_t stride) {
    // These checks come before any read, and the buffer must hold full strides for every row, the
    // last included.
    if (width < kFirstWordX + kWords + kEdgeWidth || height <= 2 * kEdgeWidth || stride < width ||
        size < static_cast<size_t>(stride) * height * 2) {
        return std::nullopt;
    }
    std::array<uint16_t, kWords> words{};
    for (uint32_t i = 0; i < kWords; ++i) words[i] = get(frame, stride, kFirstWordX + i, height / 2);
    PatternInfo info{static_cast<uint64_t>(words[1]) | static_cast<uint64_t>(words[2]) << 16 |
                         static_cast<uint64_t>(words[3]) << 32,
                     words[4], words[5], words[6]};
    // Words 1 to 6 always match, being the source of info; the comparison really tests the magic
    // word and the sum.
    if (words != words_of(info)) return std::nullopt;
    return info;
}

void render_yuyv(uint8_t* frame, uint32_t width, uint32_t height, uint32_t stride, uint64_t seq) {
    for (uint32_t y = 0; y < height; ++y) {
        uint8_t* row = frame + static_cast<size_t>(y) * stride * 2;
        for (uint32_t x = 0; x < width; ++x) {
            // Brightness moves one step per frame and wraps at 256: x 10, y 20, sequence 300 give
            // 330 & 0xFF = 74. The constant 0x80 is neutral chroma, so the image is grey.
            row[2 * x] = static_cast<uint8_t>((x + y + seq) & 0xFF);
            row[2 * x + 1] = 0x80;
        }
    }
}

}  // namespace ax_sim
