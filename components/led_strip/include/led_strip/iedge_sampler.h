#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

struct Rgb {
    uint8_t r = 0;
    uint8_t g = 0;
    uint8_t b = 0;

    bool operator==(const Rgb&) const = default;
};

// One colour per block along each edge of a picture.
struct EdgeColors {
    std::vector<Rgb> left;    // top to bottom
    std::vector<Rgb> top;     // left to right
    std::vector<Rgb> right;   // top to bottom
    std::vector<Rgb> bottom;  // left to right
};

// Turns one RGB565 frame (size bytes) into the colours along its edges.
class IEdgeSampler {
  public:
    virtual ~IEdgeSampler() = default;
    virtual EdgeColors sample(const uint16_t* frame, std::size_t size) = 0;
};
