/*
 * Fills the preview row by row from a decoded RGB picture, choosing one source pixel for each
 * output pixel and packing it into two bytes, low byte first.
 */
#include "usb_screen/usb_screen_frame.h"

void write_preview_frame(const JpegDecoder::Picture& picture, std::uint8_t* frame) {
    const bool as_is = picture.width == usb_screen_width && picture.height == usb_screen_height;
    for (unsigned y = 0; y < usb_screen_height; ++y) {
        // Multiplying before dividing keeps the fraction: with 344 source rows, row 171 reads 171
        // * 344 / 172 = 342.
        const std::size_t source_y = as_is ? y : std::size_t{y} * picture.height / usb_screen_height;
        for (unsigned x = 0; x < usb_screen_width; ++x) {
            const std::size_t source_x = as_is ? x : std::size_t{x} * picture.width / usb_screen_width;
            const std::uint8_t* pixel = picture.rgb.data() + (source_y * picture.width + source_x) * 3;
            const unsigned value = ((pixel[0] >> 3u) << 11u) | ((pixel[1] >> 2u) << 5u) | (pixel[2] >> 3u);
            *frame++ = static_cast<std::uint8_t>(value & 0xFFu);
            *frame++ = static_cast<std::uint8_t>(value >> 8u);
        }
    }
}
