/*
 * Each run reads the host's frame file into a fixed buffer, decodes it and writes the result
 * straight into the caller's picture. init has to come first: it makes the read buffer and the
 * decoder and takes the address that run writes through. Without data to decode, run ends with -1;
 * a frame the decoder refuses is logged and never reaches the picture.
 */
#include "usb_screen/ui_usb_screen_app_default.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <functional>
#include <thread>

#include "tools/fixed_path.h"
#include "tools/location_prefix.h"
#include "usb_screen/usb_screen_frame.h"

namespace {

struct FileClose {
    void operator()(std::FILE* file) const { std::fclose(file); }
};

}  // namespace

UIUSBScreenAppDefault::~UIUSBScreenAppDefault() {
    if (initialised_) {
        decoder_.reset();
        initialised_ = false;
    }
}

bool UIUSBScreenAppDefault::probe() {
    return initialised_;
}

bool UIUSBScreenAppDefault::init(std::any frame_buffer) {
    if (initialised_) return true;
    jpeg_size_ = 0;
    // Its size, 320 * 172 * 2 = 110080 bytes, is also the most that run reads of a JPEG.
    jpeg_buffer_.assign(usb_screen_frame_size, 0);
    decoder_ = std::make_shared<JpegDecoder>();
    // A wrong argument throws here, before initialised_ is set, so probe stays false and init can
    // be called again.
    auto& target = std::any_cast<std::reference_wrapper<std::vector<std::uint8_t>>>(frame_buffer).get();
    if (target.size() < usb_screen_frame_size) target.resize(usb_screen_frame_size);
    // Taken after the resize, which may move the vector's storage.
    frame_ = target.data();
    initialised_ = true;
    return true;
}

int UIUSBScreenAppDefault::run() {
    if (!initialised_) {
        get_logger()->error("{} Not initialized, exiting.", function_prefix());
        return -1;
    }
    const std::string path = tools::fixed_path(frame_file);
    std::error_code missing;
    // With an error code passed, a failing check returns false instead of throwing.
    if (!std::filesystem::exists(path, missing)) return -1;
    try {
        std::unique_ptr<std::FILE, FileClose> file(std::fopen(path.c_str(), "rb"));
        if (!file) {
            get_logger()->warn("{} Open file<{}> failed: {}", function_prefix(), path, std::strerror(errno));
            return -1;
        }
        jpeg_size_ = std::fread(jpeg_buffer_.data(), 1, jpeg_buffer_.size(), file.get());
    } catch (const std::exception& error) {
        get_logger()->warn("{} {}: {}", function_prefix(), error.what(), std::strerror(errno));
        return -1;
    }
    if (jpeg_size_ == 0) return -1;

    JpegDecoder::Picture picture;
    try {
        picture = decoder_->decode(jpeg_buffer_.data(), jpeg_size_);
    } catch (const std::exception& error) {
        get_logger()->warn("{} {}", function_prefix(), error.what());
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
        return 0;
    }
    write_preview_frame(picture, frame_);
    return 0;
}

void UIUSBScreenAppDefault::init(const std::string& level, const std::string& type, const std::string& file) {
    logger_.init(level, type, file);
}

// Used before init, it logs errors to the file.
std::shared_ptr<spdlog::logger> UIUSBScreenAppDefault::get_logger() {
    if (!logger_.get_logger()) init("error", "file", "");
    return logger_.get_logger();
}
