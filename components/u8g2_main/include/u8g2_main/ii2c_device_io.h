#pragma once

#include <linux/i2c-dev.h>
#include <linux/i2c.h>

#include <cstdint>
#include <expected>
#include <string>
#include <system_error>

// The system calls on an I2C bus device (/dev/i2c-N) that the OLED's transport makes; tests record them.
class II2CDeviceIo {
  public:
    virtual ~II2CDeviceIo() = default;

    // Opens the bus device read-write and answers its descriptor.
    virtual std::expected<int, std::error_code> open_device(const std::string& path) = 0;
    // Selects the 7-bit address that plain reads and writes go to (ioctl I2C_SLAVE).
    virtual std::error_code select_slave(int fd, int address) = 0;
    // Reads one byte from the selected address: whether a device answers there.
    virtual std::expected<uint8_t, std::error_code> read_byte(int fd) = 0;
    // Runs the messages as one combined transfer (ioctl I2C_RDWR).
    virtual std::error_code transfer(int fd, i2c_rdwr_ioctl_data& messages) = 0;
    virtual void close_device(int fd) = 0;
};
