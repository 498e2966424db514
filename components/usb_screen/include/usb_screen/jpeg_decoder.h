#pragma once

#include <cstddef>
#include <cstdint>
#include <stdexcept>
#include <vector>

#include <cstdio>

// jpeglib.h needs FILE declared first.
#include <jpeglib.h>

// A libjpeg error, with the library's message.
class JpegDecodeException : public std::runtime_error {
  public:
    using std::runtime_error::runtime_error;
};

// One libjpeg decompressor whose errors throw JpegDecodeException.
class JpegDecoder {
  public:
    // The largest picture decoded: a header whose size cannot be scaled into it is refused before any
    // picture memory is allocated.
    static constexpr unsigned max_output_width = 640;
    static constexpr unsigned max_output_height = 344;
    // libjpeg's own working memory per frame (progressive frames keep every coefficient).
    static constexpr long max_library_memory = 48L * 1024 * 1024;
    // The most scans a frame may hold. Each scan of a multi-scan frame is a pass over its components'
    // coefficients, so the count bounds the work of one frame; progressive encoders write about ten.
    static constexpr int max_scans = 16;

    JpegDecoder();
    ~JpegDecoder();
    JpegDecoder(const JpegDecoder&) = delete;
    JpegDecoder& operator=(const JpegDecoder&) = delete;

    struct Picture {
        unsigned width = 0;
        unsigned height = 0;
        std::vector<std::uint8_t> rgb;  // 3 bytes per pixel, rows without padding
    };

    // The power-of-two scale denominator that brings width x height within the output bound (at most 8).
    static unsigned scale_denominator(unsigned width, unsigned height);

    // Decodes one JPEG into RGB, scaled down by scale_denominator. Throws JpegDecodeException, with libjpeg's
    // message, for an unsupported frame, one whose picture data is missing or corrupt, one too large to be
    // scaled into the bound and one of more than max_scans scans; other libjpeg warnings keep the frame. The
    // decompressor is ready for the next frame afterwards.
    Picture decode(const std::uint8_t* data, std::size_t size);

  private:
    jpeg_decompress_struct cinfo_;
    jpeg_error_mgr err_;
    jpeg_progress_mgr progress_;
};
