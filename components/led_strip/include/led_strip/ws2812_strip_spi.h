#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "led_strip/iled_strip.h"
#include "led_strip/ispi_io.h"
#include "tools/logger.h"

// A WS2812 strip on a spidev node: each data bit is one SPI byte at 8 MHz (1: 0xFC, 0: 0xC0), 24 bytes
// per LED, the three colour bytes in the order given (a WS2812 takes green, red, blue). One show() sends
// at most 3,600 bytes, the first 150 LEDs.
class WS2812StripSpi : public ILEDStrip, public ILogger {
  public:
    // Far above any strip round a screen; keeps the image's size sane.
    static constexpr int max_count = 4000;
    static constexpr std::size_t max_transfer = 3600;

    // The spidev node as the strip uses it: mode 0, 8 bits per word, 8 MHz.
    class SpiDev {
      public:
        SpiDev(std::string path, std::shared_ptr<ISpiIo> io);
        ~SpiDev();
        SpiDev(const SpiDev&) = delete;
        SpiDev& operator=(const SpiDev&) = delete;

        // Opens and configures the node; false (and closed) when any step fails.
        bool open();
        // One transfer of the bytes; false for none or a failed transfer (logged when a logger is set).
        bool send(std::span<const unsigned char> bytes);
        void set_logger(std::shared_ptr<spdlog::logger> logger) { logger_ = std::move(logger); }

      private:
        void close();

        std::shared_ptr<spdlog::logger> logger_;
        std::string path_;
        int fd_ = -1;
        std::shared_ptr<ISpiIo> io_;
    };

    // Nothing is opened yet. A gamma of 0 or less means no correction.
    WS2812StripSpi(std::string_view path, int count, float gamma,
                   std::shared_ptr<ISpiIo> io = system_spi_io());

    // Opens the device, sizes the image (all bits 0 bytes) and fills the gamma table. False when the
    // device cannot be used or the count is not in 1 ... max_count.
    bool init() override;
    bool set_pixel(int index, uint8_t c0, uint8_t c1, uint8_t c2) override;
    bool set_pixels(int start, const uint8_t* data, std::size_t len) override;
    bool show() override;
    // Zero bytes carry no bit: the LEDs keep their colours. Black is set_pixel(i, 0, 0, 0) and show().
    bool clear() override;
    int count() override;

    // Logs as "WS2812StripSpi", the device's send errors among it.
    void init(const std::string& level, const std::string& type, const std::string& file) override;
    std::shared_ptr<spdlog::logger> get_logger() override;

  private:
    std::shared_ptr<DefaultLogger2> logger_;
    int count_;
    SpiDev spi_;
    std::vector<uint8_t> encoded_;
    float gamma_;
    std::array<uint8_t, 256> lut_{};
};
