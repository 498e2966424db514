/*
 * Gives code written against II2CDeviceIo a concrete implementation through a static accessor. It
 * returns a reference, so callers own nothing; calls that can fail answer a std::error_code.
 */
#pragma once

#include "u8g2_main/ii2c_device_io.h"

// The I2C bus device calls of the running system.
class LinuxI2CDeviceIo final : public II2CDeviceIo {
  public:
    static LinuxI2CDeviceIo& instance();

    std::expected<int, std::error_code> open_device(const std::string& path) override;
    std::error_code select_slave(int fd, int address) override;
    std::expected<uint8_t, std::error_code> read_byte(int fd) override;
    std::error_code transfer(int fd, i2c_rdwr_ioctl_data& messages) override;
    void close_device(int fd) override;
};
