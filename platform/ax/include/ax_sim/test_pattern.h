#pragma once

// The simulator's test picture: an IVPS output frame (RGB565) with four edges of distinct colours and,
// in its middle row, the frame's sequence number and the input's resolution and frame rate; and the
// VIN input frame (YUYV 4:2:2).

#include <cstddef>
#include <cstdint>
#include <optional>

namespace ax_sim {

inline constexpr uint16_t kTopEdge = 0xF800;     // red
inline constexpr uint16_t kBottomEdge = 0x001F;  // blue
inline constexpr uint16_t kLeftEdge = 0x07E0;    // green
inline constexpr uint16_t kRightEdge = 0xFFE0;   // yellow
inline constexpr uint32_t kEdgeWidth = 4;        // pixels; top and bottom cover the corners

struct PatternInfo {
    uint64_t seq;
    uint32_t width;  // the input's
    uint32_t height;
    uint32_t fps;
};

// Renders into width x height pixels with a stride of stride pixels (2 bytes each, little-endian).
void render_rgb565(uint8_t* frame, uint32_t width, uint32_t height, uint32_t stride, const PatternInfo& info);
// The information of a frame rendered so, or nothing for any other picture.
std::optional<PatternInfo> decode_rgb565(const uint8_t* frame, size_t size, uint32_t width, uint32_t height,
                                         uint32_t stride);

// Packed Y0 U Y1 V: Y = (x + y + seq) & 0xFF, U = V = 0x80.
void render_yuyv(uint8_t* frame, uint32_t width, uint32_t height, uint32_t stride, uint64_t seq);

}  // namespace ax_sim
