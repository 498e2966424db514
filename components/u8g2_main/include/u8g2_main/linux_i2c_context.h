#pragma once

#include <array>
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <optional>

#include "u8g2.h"
#include "u8g2_main/ii2c_device_io.h"

// Carries the bytes u8g2 produces for the OLED to the Linux I2C bus device. The OLED app keeps one context
// for the chosen display and makes it the u8x8 user pointer, through which the byte callback finds it; the
// context must then stay where it is.
//
// A byte callback answer of 1 is success; a failure answers the low byte of the system error number (0 when
// that byte would read as success).
class LinuxI2CContext {
  public:
    static constexpr size_t max_transfer = 32;

    LinuxI2CContext(int display_address, int bus_number, II2CDeviceIo& io = default_io());
    // A copy names the same display but starts closed, so that one descriptor is never closed twice.
    LinuxI2CContext(const LinuxI2CContext& other);
    LinuxI2CContext& operator=(const LinuxI2CContext&) = delete;
    ~LinuxI2CContext();

    // u8x8's byte callback: BYTE_INIT opens "/dev/i2c-<bus>" and selects the address, START_TRANSFER empties
    // the buffer, BYTE_SEND appends (bytes beyond 32 in one transfer are dropped), END_TRANSFER sends the
    // collected bytes as one write message. Without a context, and for other messages, it answers 0.
    static uint8_t byte_callback(u8x8_t* u8x8, uint8_t msg, uint8_t arg_int, void* arg_ptr);

    // u8x8's GPIO-and-delay callback: sleeps for the delay messages (answer 1); the display has no GPIO
    // lines, so everything else answers 0.
    static uint8_t gpio_and_delay_callback(u8x8_t* u8x8, uint8_t msg, uint8_t arg_int, void* arg_ptr);

    // How long a delay message sleeps; nothing for other messages.
    static std::optional<std::chrono::nanoseconds> delay_of(uint8_t msg, uint8_t arg_int);

    // The 7-bit I2C address of the display.
    int address;
    // The I2C bus number.
    int bus;
    // The open bus device, -1 when closed.
    int fd = -1;
    // The transfer being collected.
    std::array<uint8_t, max_transfer> buffer{};
    size_t count = 0;

  private:
    static II2CDeviceIo& default_io();

    uint8_t open_device();
    void append(const uint8_t* bytes, size_t size);
    uint8_t send();

    II2CDeviceIo* io_;
};
