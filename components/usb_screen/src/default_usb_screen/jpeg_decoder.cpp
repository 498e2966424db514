#include "usb_screen/jpeg_decoder.h"

#include <jerror.h>

#include <string>

namespace {

[[noreturn]] void throw_error(j_common_ptr cinfo) {
    char message[JMSG_LENGTH_MAX] = {};
    (*cinfo->err->format_message)(cinfo, message);
    throw JpegDecodeException(message);
}

// The warnings after which libjpeg fills in picture data it did not find; a frame with any other warning
// (an unknown JFIF revision, stray bytes between markers) is whole.
bool picture_data_lost(int message_code) {
    switch (message_code) {
        case JWRN_JPEG_EOF:
        case JWRN_HIT_MARKER:
        case JWRN_HUFF_BAD_CODE:
        case JWRN_ARITH_BAD_CODE:
        case JWRN_MUST_RESYNC:
            return true;
        default:
            return false;
    }
}

// Such a warning refuses the frame at once, with its own text; every other message takes libjpeg's own
// handling.
void emit_message(j_common_ptr cinfo, int msg_level) {
    static const auto library_emit = [] {
        jpeg_error_mgr defaults{};
        return jpeg_std_error(&defaults)->emit_message;
    }();
    if (msg_level < 0 && picture_data_lost(cinfo->err->msg_code)) throw_error(cinfo);
    library_emit(cinfo, msg_level);
}

// libjpeg calls the monitor before each row it absorbs or puts out, so a frame is refused as soon as a scan
// past the bound starts, before that scan's pass over the coefficients.
void limit_scans(j_common_ptr cinfo) {
    const int scans = reinterpret_cast<j_decompress_ptr>(cinfo)->input_scan_number;
    if (scans > JpegDecoder::max_scans) {
        throw JpegDecodeException("JPEG of more than " + std::to_string(JpegDecoder::max_scans) +
                                  " scans is refused");
    }
}

// Returns the decompressor to its start state whatever happens while a frame is decoded.
class FrameScope {
  public:
    explicit FrameScope(jpeg_decompress_struct& cinfo) : cinfo_(cinfo) {}
    ~FrameScope() { jpeg_abort_decompress(&cinfo_); }
    FrameScope(const FrameScope&) = delete;
    FrameScope& operator=(const FrameScope&) = delete;

  private:
    jpeg_decompress_struct& cinfo_;
};

}  // namespace

JpegDecoder::JpegDecoder() : cinfo_{}, err_{}, progress_{} {
    cinfo_.err = jpeg_std_error(&err_);
    err_.error_exit = throw_error;
    err_.emit_message = emit_message;
    jpeg_create_decompress(&cinfo_);
    progress_.progress_monitor = limit_scans;
    cinfo_.progress = &progress_;
    cinfo_.mem->max_memory_to_use = max_library_memory;
}

JpegDecoder::~JpegDecoder() {
    jpeg_destroy_decompress(&cinfo_);
}

unsigned JpegDecoder::scale_denominator(unsigned width, unsigned height) {
    unsigned factor = 1;
    while (factor < 8 && (width / factor > max_output_width || height / factor > max_output_height))
        factor *= 2;
    return factor;
}

JpegDecoder::Picture JpegDecoder::decode(const std::uint8_t* data, std::size_t size) {
    FrameScope scope(cinfo_);
    jpeg_mem_src(&cinfo_, data, static_cast<unsigned long>(size));
    jpeg_read_header(&cinfo_, TRUE);
    unsigned factor = scale_denominator(cinfo_.image_width, cinfo_.image_height);
    if (cinfo_.image_width / factor > max_output_width || cinfo_.image_height / factor > max_output_height) {
        throw JpegDecodeException("JPEG of " + std::to_string(cinfo_.image_width) + "x" +
                                  std::to_string(cinfo_.image_height) + " is too large for the preview");
    }
    cinfo_.scale_num = 1;
    cinfo_.scale_denom = factor;
    // Greyscale and YCbCr both arrive as RGB; what libjpeg cannot turn into RGB is refused by it.
    cinfo_.out_color_space = JCS_RGB;
    // A frame whose scans leave coefficients out would be smoothed block by block in the output pass: work
    // the small preview does not need.
    cinfo_.do_block_smoothing = FALSE;
    jpeg_start_decompress(&cinfo_);
    if (cinfo_.output_components != 3) throw JpegDecodeException("JPEG does not decode to RGB");

    Picture picture;
    picture.width = cinfo_.output_width;
    picture.height = cinfo_.output_height;
    const std::size_t row_size = std::size_t{picture.width} * 3;
    picture.rgb.resize(row_size * picture.height);
    while (cinfo_.output_scanline < cinfo_.output_height) {
        JSAMPROW row = picture.rgb.data() + std::size_t{cinfo_.output_scanline} * row_size;
        jpeg_read_scanlines(&cinfo_, &row, 1);
    }
    jpeg_finish_decompress(&cinfo_);
    return picture;
}
