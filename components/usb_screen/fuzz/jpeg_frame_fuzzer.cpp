// Feeds arbitrary frames, as the host may write them, through the USB-screen decoding path. Nothing may crash
// or read outside its buffers, and an accepted frame decodes within the preview's bound.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "usb_screen/usb_screen_frame.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static JpegDecoder decoder;
    static std::vector<std::uint8_t> frame(usb_screen_frame_size);
    try {
        auto picture = decoder.decode(data, size);
        if (picture.width == 0 || picture.height == 0 || picture.width > JpegDecoder::max_output_width ||
            picture.height > JpegDecoder::max_output_height ||
            picture.rgb.size() != std::size_t{picture.width} * picture.height * 3) {
            __builtin_trap();
        }
        write_preview_frame(picture, frame.data());
    } catch (const JpegDecodeException&) {
    }
    return 0;
}
