#pragma once

#include <linux/spi/spidev.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstring>
#include <mutex>
#include <stdexcept>
#include <string>
#include <vector>

#include "led_strip/ispi_io.h"

// A spidev node without hardware: records the opens, the configuration ioctls with their values, the
// bytes of every transfer and the closes. Safe to watch from the test thread while a worker drives it.
class FakeSpiIo : public ISpiIo {
  public:
    struct Config {
        unsigned long request;
        uint32_t value;
    };

    static constexpr int fd = 7;

    int open(const std::string& path, int flags) override {
        std::lock_guard lock(mutex_);
        if (throw_on_open) throw std::runtime_error("spidev went away");
        opened.push_back(path);
        open_flags = flags;
        if (fail_open) {
            errno = ENOENT;
            return -1;
        }
        ++open_count;
        return fd;
    }

    int ioctl(int descriptor, unsigned long request, void* arg) override {
        std::lock_guard lock(mutex_);
        if (descriptor != fd || open_count == 0) {
            errno = EBADF;
            return -1;
        }
        if (request == SPI_IOC_MESSAGE(1)) {
            const auto* transfer = static_cast<const spi_ioc_transfer*>(arg);
            transfers_raw.push_back(*transfer);
            const auto* tx = reinterpret_cast<const uint8_t*>(static_cast<uintptr_t>(transfer->tx_buf));
            const auto* rx = reinterpret_cast<const uint8_t*>(static_cast<uintptr_t>(transfer->rx_buf));
            transfers.emplace_back(tx, tx + transfer->len);
            rx_zero = rx_zero && std::all_of(rx, rx + transfer->len, [](uint8_t b) { return b == 0; });
            if (fail_transfer) {
                errno = EIO;
                return -1;
            }
            return static_cast<int>(transfer->len);
        }
        uint32_t value =
            request == SPI_IOC_WR_MAX_SPEED_HZ ? *static_cast<uint32_t*>(arg) : *static_cast<uint8_t*>(arg);
        configs.push_back({request, value});
        if (request == fail_config) {
            errno = EINVAL;
            return -1;
        }
        return 0;
    }

    int close(int descriptor) override {
        std::lock_guard lock(mutex_);
        if (descriptor == fd && open_count > 0) --open_count;
        ++closes;
        return 0;
    }

    // A copy of what has been recorded, taken under the lock.
    template <class F>
    auto with_lock(F f) {
        std::lock_guard lock(mutex_);
        return f(*this);
    }

    // Set before use.
    bool fail_open = false;
    bool throw_on_open = false;
    bool fail_transfer = false;
    unsigned long fail_config = 0;

    std::vector<std::string> opened;
    int open_flags = 0;
    int open_count = 0;  // opened and not yet closed
    int closes = 0;
    std::vector<Config> configs;
    std::vector<std::vector<uint8_t>> transfers;
    std::vector<spi_ioc_transfer> transfers_raw;
    bool rx_zero = true;

  private:
    std::mutex mutex_;
};

// The colour bytes of each LED in a transfer: undoes the byte order of show() and the bit bytes.
inline std::vector<uint8_t> decode_transfer(const std::vector<uint8_t>& sent) {
    std::vector<uint8_t> image(sent.size());
    for (std::size_t i = 0; i < sent.size(); ++i) image[i ^ 3] = sent[i];
    std::vector<uint8_t> bytes;
    for (std::size_t at = 0; at + 8 <= image.size(); at += 8) {
        uint8_t value = 0;
        for (int bit = 0; bit < 8; ++bit)
            value = static_cast<uint8_t>(value << 1 | (image[at + bit] == 0xFC ? 1 : 0));
        bytes.push_back(value);
    }
    return bytes;
}
