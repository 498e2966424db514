/*
 * Drives a WS2812 strip from an SPI data line by sending one SPI byte for each colour bit. init()
 * opens the device and sizes encoded_, so it has to succeed before pixels can be set. set_pixel()
 * applies the gamma table and writes the bit bytes into encoded_; nothing reaches the strip until
 * show() sends a reordered copy through SpiDev, which owns the descriptor.
 */
#include "led_strip/ws2812_strip_spi.h"

#include <fcntl.h>
#include <linux/spi/spidev.h>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstring>

#include "tools/location_prefix.h"

namespace {

constexpr uint8_t one_bit = 0xFC;   // 750 ns high, 250 ns low
constexpr uint8_t zero_bit = 0xC0;  // 250 ns high, 750 ns low
// Three colour bytes of eight bits, each bit one SPI byte.
constexpr std::size_t bytes_per_led = 24;
constexpr uint8_t spi_mode = SPI_MODE_0;
constexpr uint8_t bits_per_word = 8;
constexpr uint32_t speed_hz = 8'000'000;

// Highest bit first, filling eight bytes at out: 0x80 becomes one 0xFC followed by seven 0xC0.
void encode(uint8_t value, uint8_t* out) {
    for (int bit = 7; bit >= 0; --bit) *out++ = (value >> bit) & 1 ? one_bit : zero_bit;
}

}  // namespace

WS2812StripSpi::SpiDev::SpiDev(std::string path, std::shared_ptr<ISpiIo> io)
    : path_(std::move(path)), io_(std::move(io)) {}

WS2812StripSpi::SpiDev::~SpiDev() {
    close();
}

void WS2812StripSpi::SpiDev::close() {
    if (fd_ >= 0) io_->close(fd_);
    fd_ = -1;
}

bool WS2812StripSpi::SpiDev::open() {
    // Opening again would otherwise leak the descriptor already held.
    close();
    fd_ = io_->open(path_, O_RDWR | O_CLOEXEC);
    if (fd_ < 0) return false;
    uint8_t mode = spi_mode;
    uint8_t bits = bits_per_word;
    uint32_t speed = speed_hz;
    if (io_->ioctl(fd_, SPI_IOC_WR_MODE, &mode) < 0 || io_->ioctl(fd_, SPI_IOC_WR_BITS_PER_WORD, &bits) < 0 ||
        io_->ioctl(fd_, SPI_IOC_WR_MAX_SPEED_HZ, &speed) < 0) {
        // A device that took only part of its settings is not kept: fd_ goes back to -1.
        close();
        return false;
    }
    return true;
}

bool WS2812StripSpi::SpiDev::send(std::span<const unsigned char> bytes) {
    if (bytes.empty()) return false;
    // SPI receives while it sends. The bytes read are dropped, but the buffer has to live until
    // the ioctl returns.
    std::vector<unsigned char> received(bytes.size(), 0);
    spi_ioc_transfer transfer{};
    transfer.tx_buf = reinterpret_cast<uintptr_t>(bytes.data());
    transfer.rx_buf = reinterpret_cast<uintptr_t>(received.data());
    transfer.len = static_cast<uint32_t>(bytes.size());
    if (io_->ioctl(fd_, SPI_IOC_MESSAGE(1), &transfer) < 0) {
        if (logger_)
            logger_->error("{} spidev:{} send {} bytes failed: {}", function_prefix(), path_, bytes.size(),
                           std::strerror(errno));
        return false;
    }
    return true;
}

WS2812StripSpi::WS2812StripSpi(std::string_view path, int count, float gamma, std::shared_ptr<ISpiIo> io)
    : count_(count), spi_(std::string(path), std::move(io)), gamma_(gamma) {}

bool WS2812StripSpi::init() {
    // The count sizes the image: refuse what no strip has before allocating for it.
    if (count_ <= 0 || count_ > max_count) return false;
    if (!spi_.open()) return false;
    encoded_.resize(bytes_per_led * static_cast<std::size_t>(count_));
    // The table is filled only for a positive gamma, the same test set_pixel() makes before using
    // it. Adding 0.5 before floor rounds to nearest: with gamma 2.2, 173 gives about 108.6 and is
    // stored as 109.
    if (gamma_ > 0) {
        for (int i = 0; i < 256; ++i) {
            float power = std::pow(static_cast<float>(i) / 255.0F, gamma_);
            lut_[static_cast<std::size_t>(i)] =
                static_cast<uint8_t>(std::floor(255.0 * static_cast<double>(power) + 0.5));
        }
    }
    return true;
}

bool WS2812StripSpi::set_pixel(int index, uint8_t c0, uint8_t c1, uint8_t c2) {
    // encoded_ stays empty until init() has succeeded, so an earlier call is refused here.
    if (index < 0 || index >= count_ || encoded_.empty()) return false;
    if (gamma_ > 0) {
        c0 = lut_[c0];
        c1 = lut_[c1];
        c2 = lut_[c2];
    }
    uint8_t* at = encoded_.data() + bytes_per_led * static_cast<std::size_t>(index);
    encode(c0, at);
    encode(c1, at + 8);
    encode(c2, at + 16);
    return true;
}

bool WS2812StripSpi::set_pixels(int start, const uint8_t* data, std::size_t len) {
    // A run that does not fit is refused whole, before a pixel changes: with 10 LEDs, start 8
    // takes at most 6 bytes.
    if (len % 3 != 0 || start < 0 ||
        static_cast<std::size_t>(start) + len / 3 > static_cast<std::size_t>(count_))
        return false;
    for (std::size_t k = 0; k < len / 3; ++k) {
        set_pixel(start + static_cast<int>(k), data[3 * k], data[3 * k + 1], data[3 * k + 2]);
    }
    return true;
}

bool WS2812StripSpi::show() {
    // LEDs beyond max_transfer get no data. Rounding down to a multiple of four keeps i ^ 3 below
    // within the image.
    std::size_t length = std::min(encoded_.size(), max_transfer) / 4 * 4;
    std::vector<unsigned char> out(length);
    // Reverses each group of four bytes: 0 1 2 3 goes out as 3 2 1 0.
    for (std::size_t i = 0; i < length; ++i) out[i] = encoded_[i ^ 3];
    return spi_.send(out);
}

bool WS2812StripSpi::clear() {
    std::fill(encoded_.begin(), encoded_.end(), 0);
    return true;
}

int WS2812StripSpi::count() {
    return count_;
}

// Sets up logging only and does not open the device. Without it a failed send is still reported by
// its return value, but not logged.
void WS2812StripSpi::init(const std::string& level, const std::string& type, const std::string& file) {
    auto logger = std::make_shared<DefaultLogger2>("WS2812StripSpi");
    logger->init(level, type, file);
    logger_ = std::move(logger);
    spi_.set_logger(logger_->get_logger());
}

std::shared_ptr<spdlog::logger> WS2812StripSpi::get_logger() {
    return logger_ ? logger_->get_logger() : nullptr;
}
