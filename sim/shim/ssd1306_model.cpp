/*
 * Replays the I2C messages sent to the display into a copy of its memory. The first byte sorts a
 * message: commands move the column and page cursor or switch the panel, data is stored at the
 * cursor, and pixels are read back from the same memory.
 */
#include "ssd1306_model.h"

namespace {

// How many argument bytes follow a command of the SSD13xx set.
size_t arguments_of(uint8_t command) {
    switch (command) {
        case 0x20:
        case 0x81:
        case 0x8d:
        case 0xa8:
        case 0xd3:
        case 0xd5:
        case 0xd9:
        case 0xda:
        case 0xdb:
            return 1;
        case 0x21:
        case 0x22:
            return 2;
        default:
            return 0;
    }
}

}  // namespace

bool Ssd1306Model::write(const uint8_t* bytes, size_t size) {
    if (size == 0) return false;
    if (bytes[0] == 0x00) {
        command(bytes + 1, size - 1);
        return false;
    }
    if (bytes[0] == 0x40) return data(bytes + 1, size - 1);
    return false;
}

void Ssd1306Model::command(const uint8_t* bytes, size_t size) {
    for (size_t i = 0; i < size; ++i) {
        const uint8_t c = bytes[i];
        if (c <= 0x0f) {
            column_ = (column_ & 0xf0) | c;
        } else if (c <= 0x1f) {
            // The column comes in two halves: 0x05 and then 0x12 give 0x25, column 37.
            column_ = ((c & 0x0f) << 4) | (column_ & 0x0f);
        } else if (c >= 0xb0 && c <= 0xb7) {
            page_ = c & 0x07;
        } else if (c == 0xae || c == 0xaf) {
            on_ = c == 0xaf;
        } else {
            // Without the skip, the argument in 0x81 0xAF would switch the display on.
            i += arguments_of(c);
        }
    }
}

bool Ssd1306Model::data(const uint8_t* bytes, size_t size) {
    bool frame_done = false;
    for (size_t i = 0; i < size; ++i) {
        // Commands can set a column up to 255; bytes past 127 are dropped, as the page does not
        // advance by itself.
        if (column_ >= width) continue;
        memory_[static_cast<size_t>(page_ * width + column_)] = bytes[i];
        if (++column_ == width && page_ == height / 8 - 1) frame_done = true;
    }
    return frame_done;
}

bool Ssd1306Model::lit(int x, int y) const {
    if (!on_ || x < 0 || y < 0 || x >= width || y >= height) return false;
    // Each byte holds eight rows, lowest bit on top: pixel (3, 10) is bit 2 of byte 131.
    return (memory_[static_cast<size_t>((y / 8) * width + x)] >> (y % 8)) & 1;
}
