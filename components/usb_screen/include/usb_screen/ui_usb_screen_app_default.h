#pragma once

#include <any>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include "tools/logger.h"
#include "ui_app/iui_app.h"
#include "usb_screen/jpeg_decoder.h"

// The USB-screen source of the live preview: turns the latest JPEG frame the host wrote to the USB display
// gadget into the preview's 320 x 172 RGB565 picture, one frame per run, on the UI thread.
class UIUSBScreenAppDefault : public IUIApp, public ILogger {
  public:
    static constexpr const char* frame_file = "/proc/udisp/vormand";

    ~UIUSBScreenAppDefault() override;

    // Whether init has run.
    bool probe() override;
    // Takes std::reference_wrapper<std::vector<uint8_t>>, the caller's frame buffer, which it grows to the
    // frame size when smaller; the caller keeps it alive and unresized. Anything else throws
    // std::bad_any_cast.
    bool init(std::any frame_buffer) override;
    // Converts the current frame: 0 after a frame and after a bad one (which leaves the picture as it was),
    // -1 without a frame or before init.
    int run() override;

    void init(const std::string& level, const std::string& type, const std::string& file) override;
    std::shared_ptr<spdlog::logger> get_logger() override;

  private:
    bool initialised_ = false;
    DefaultLogger2 logger_{"UIUSBScreenAppDefault"};
    std::shared_ptr<JpegDecoder> decoder_;
    std::vector<std::uint8_t> jpeg_buffer_;
    std::size_t jpeg_size_ = 0;
    std::uint8_t* frame_ = nullptr;
};
