#pragma once

#include <cstddef>
#include <cstdint>

// An addressable LED strip: colours are set in an image and sent together by show().
class ILEDStrip {
  public:
    virtual ~ILEDStrip() = default;

    virtual bool init() = 0;
    // The three bytes in the order the strip's chips take them.
    virtual bool set_pixel(int index, uint8_t c0, uint8_t c1, uint8_t c2) = 0;
    // len bytes, three per LED, from LED start on.
    virtual bool set_pixels(int start, const uint8_t* data, std::size_t len) = 0;
    virtual bool show() = 0;
    virtual bool clear() = 0;
    virtual int count() = 0;
};
