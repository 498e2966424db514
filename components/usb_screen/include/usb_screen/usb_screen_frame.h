#pragma once

#include <cstddef>
#include <cstdint>

#include "usb_screen/jpeg_decoder.h"

// The live preview's picture: 320 x 172 RGB565, little-endian, rows without padding.
inline constexpr unsigned usb_screen_width = 320;
inline constexpr unsigned usb_screen_height = 172;
inline constexpr std::size_t usb_screen_frame_size = usb_screen_width * usb_screen_height * 2;

// Resamples a decoded picture to the preview's size (nearest neighbour; as it is when it already has that
// size) and writes it as RGB565 into frame, which holds usb_screen_frame_size bytes.
void write_preview_frame(const JpegDecoder::Picture& picture, std::uint8_t* frame);
