/*
 * Reduces an RGB565 frame to one mean colour per LED along each of its four edges. sample() cuts
 * the width into hor_num_ blocks and the height into ver_num_ blocks, and mean() averages each of
 * them. The top and bottom bands are one vertical block deep, the side bands one horizontal block
 * wide, so the corners count for both edges that meet there.
 */
#include "led_strip/mean_sampler.h"

#include <algorithm>
#include <cstring>

namespace {

struct Block {
    uint32_t x0, x1, y0, y1;
};

// The frame's bytes are read as such: the caller's buffer need not hold uint16_t objects.
Rgb mean(const unsigned char* frame, uint32_t width, const Block& block) {
    uint64_t r = 0;
    uint64_t g = 0;
    uint64_t b = 0;
    uint64_t pixels = 0;
    for (uint32_t y = block.y0; y < block.y1; ++y) {
        for (uint32_t x = block.x0; x < block.x1; ++x) {
            uint16_t p = 0;
            std::memcpy(&p, frame + (static_cast<std::size_t>(y) * width + x) * 2, sizeof(p));
            // Each channel is widened to 0..255 before summing, rounded down: a red of 16 becomes
            // 16 * 255 / 31 = 131, and 31 becomes 255.
            r += (p >> 11) * 255U / 31U;
            g += ((p >> 5) & 0x3FU) * 255U / 63U;
            b += (p & 0x1FU) * 255U / 31U;
            ++pixels;
        }
    }
    // With more LEDs than pixels some blocks are empty: width 4 and 8 LEDs give a first block from
    // 0 to 0.
    if (pixels == 0) return {};
    return {static_cast<uint8_t>(r / pixels), static_cast<uint8_t>(g / pixels),
            static_cast<uint8_t>(b / pixels)};
}

uint32_t truncated(float value) {
    return static_cast<uint32_t>(value);
}

}  // namespace

MeanSampler::MeanSampler(InitReso reso)
    : width_(reso.width),
      height_(reso.height),
      hor_num_(std::max(reso.hor_num, 1U)),
      ver_num_(std::max(reso.ver_num, 1U)) {}

EdgeColors MeanSampler::sample(const uint16_t* frame, std::size_t size) {
    EdgeColors colors;
    // size counts bytes, two per pixel. A missing or short frame gives four empty edges, not black
    // ones.
    if (frame == nullptr || size < static_cast<std::size_t>(width_) * height_ * 2) return colors;
    const auto* bytes = reinterpret_cast<const unsigned char*>(frame);
    const float bw = static_cast<float>(width_) / static_cast<float>(hor_num_);
    const float bh = static_cast<float>(height_) / static_cast<float>(ver_num_);
    const uint32_t band_depth = truncated(bh);
    const uint32_t band_width = truncated(bw);

    colors.top.reserve(hor_num_);
    colors.bottom.reserve(hor_num_);
    for (uint32_t i = 0; i < hor_num_; ++i) {
        // Both ends come from the same product, so neighbours meet without gap or overlap: width
        // 10 in 4 blocks gives 0-2, 2-5, 5-7 and 7-10.
        uint32_t x0 = truncated(static_cast<float>(i) * bw);
        uint32_t x1 = std::min(width_, truncated(static_cast<float>(i + 1) * bw));
        colors.top.push_back(mean(bytes, width_, {x0, x1, 0, band_depth}));
        colors.bottom.push_back(mean(bytes, width_, {x0, x1, height_ - band_depth, height_}));
    }
    colors.left.reserve(ver_num_);
    colors.right.reserve(ver_num_);
    for (uint32_t k = 0; k < ver_num_; ++k) {
        uint32_t y0 = truncated(static_cast<float>(k) * bh);
        uint32_t y1 = std::min(height_, truncated(static_cast<float>(k + 1) * bh));
        colors.left.push_back(mean(bytes, width_, {0, band_width, y0, y1}));
        colors.right.push_back(mean(bytes, width_, {width_ - band_width, width_, y0, y1}));
    }
    return colors;
}
