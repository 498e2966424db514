/*
 * Wraps the system calls for an I2C device node and turns their failures into error codes. It
 * keeps no descriptor: the caller gets it from open_device and must hand it back to close_device.
 */
#include "u8g2_main/linux_i2c_device_io.h"

#include <fcntl.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <cerrno>

namespace {

// Must be called straight after the failed call, before anything else can change errno.
std::error_code last_error() {
    return {errno, std::system_category()};
}

}  // namespace

LinuxI2CDeviceIo& LinuxI2CDeviceIo::instance() {
    static LinuxI2CDeviceIo io;
    return io;
}

std::expected<int, std::error_code> LinuxI2CDeviceIo::open_device(const std::string& path) {
    // O_CLOEXEC keeps the descriptor out of programs started by this process.
    const int fd = ::open(path.c_str(), O_RDWR | O_CLOEXEC);
    if (fd < 0) return std::unexpected(last_error());
    return fd;
}

std::error_code LinuxI2CDeviceIo::select_slave(int fd, int address) {
    if (::ioctl(fd, I2C_SLAVE, static_cast<unsigned long>(address)) < 0) return last_error();
    return {};
}

std::expected<uint8_t, std::error_code> LinuxI2CDeviceIo::read_byte(int fd) {
    uint8_t byte = 0;
    const ssize_t got = ::read(fd, &byte, 1);
    if (got < 0) return std::unexpected(last_error());
    return byte;
}

std::error_code LinuxI2CDeviceIo::transfer(int fd, i2c_rdwr_ioctl_data& messages) {
    if (::ioctl(fd, I2C_RDWR, &messages) < 0) return last_error();
    return {};
}

void LinuxI2CDeviceIo::close_device(int fd) {
    ::close(fd);
}
