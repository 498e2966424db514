#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

// The display memory of a 128 x 64 SSD13xx controller as the I2C writes fill it: a control byte 0x00
// carries commands (page and column addresses, display on and off; the others are skipped with their
// arguments), 0x40 carries data, which fills the current page column by column (horizontal addressing).
class Ssd1306Model {
  public:
    static constexpr int width = 128;
    static constexpr int height = 64;

    // One I2C write message to the display. Answers whether it completed a frame: data reached the
    // last column of the last page.
    bool write(const uint8_t* bytes, size_t size);

    bool display_on() const { return on_; }
    // Whether the pixel is lit on the panel (nothing is lit while the display is off).
    bool lit(int x, int y) const;

  private:
    void command(const uint8_t* bytes, size_t size);
    bool data(const uint8_t* bytes, size_t size);

    std::array<uint8_t, width * height / 8> memory_{};
    int page_ = 0;
    int column_ = 0;
    bool on_ = false;
};
