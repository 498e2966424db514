// The LED strip's SPI bus. Settings are taken as given; each transfer is decoded as a WS2812 strip sees
// it (one SPI byte per bit, 0xFC for 1 and 0xC0 for 0, in the strip driver's 32-bit word order) and its
// colours are written to VORMAND_ROOT/sim/leds, replaced whole: "transfers N" and then one "RRGGBB" per
// LED, in the strip's order.
#include <linux/spi/spidev.h>

#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <string>
#include <vector>

#include "shim_devices.h"

namespace sim_shim {
namespace {

constexpr size_t bytes_per_led = 24;

uint8_t decode_byte(const std::vector<uint8_t>& wire, size_t at) {
    uint8_t value = 0;
    for (size_t bit = 0; bit < 8; ++bit)
        value = static_cast<uint8_t>(value << 1 | ((wire[at + bit] & 0x30) != 0));
    return value;
}

void record(const uint8_t* bytes, size_t size) {
    static std::mutex lock;
    static uint64_t transfers = 0;
    std::lock_guard guard(lock);
    // The driver sends each 32-bit word's bytes in reverse.
    std::vector<uint8_t> wire(size / 4 * 4);
    for (size_t i = 0; i < wire.size(); ++i) wire[i] = bytes[i ^ 3];
    std::string text = "transfers " + std::to_string(++transfers) + "\n";
    for (size_t led = 0; led + bytes_per_led <= wire.size(); led += bytes_per_led) {
        const uint8_t green = decode_byte(wire, led);
        const uint8_t red = decode_byte(wire, led + 8);
        const uint8_t blue = decode_byte(wire, led + 16);
        char colour[8];
        std::snprintf(colour, sizeof colour, "%02x%02x%02x", red, green, blue);
        text += colour;
        text += led + 2 * bytes_per_led <= wire.size() ? ' ' : '\n';
    }
    const std::string target = sim_file("leds");
    const std::string partial = target + ".part";
    {
        std::ofstream out(partial, std::ios::trunc);
        out << text;
        if (!out) return;
    }
    std::error_code ignored;
    std::filesystem::rename(partial, target, ignored);
}

}  // namespace

int spi_ioctl(unsigned long request, void* argument) {
    switch (request) {
        case SPI_IOC_WR_MODE:
        case SPI_IOC_WR_BITS_PER_WORD:
        case SPI_IOC_WR_MAX_SPEED_HZ:
        case SPI_IOC_RD_MODE:
        case SPI_IOC_RD_BITS_PER_WORD:
        case SPI_IOC_RD_MAX_SPEED_HZ:
            return 0;
        case SPI_IOC_MESSAGE(1): {
            const auto& transfer = *static_cast<const spi_ioc_transfer*>(argument);
            record(reinterpret_cast<const uint8_t*>(static_cast<uintptr_t>(transfer.tx_buf)), transfer.len);
            return static_cast<int>(transfer.len);
        }
        default:
            errno = EINVAL;
            return -1;
    }
}

}  // namespace sim_shim
