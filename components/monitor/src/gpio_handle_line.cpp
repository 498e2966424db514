/*
 * Reads a GPIO input through the kernel's line-handle ioctls. open() gets a chip descriptor, then
 * a line descriptor, and makes a trial read; the finished object owns both descriptors and closes
 * them when destroyed. Until that object exists, each failing step has to close what was opened
 * before it.
 */
#include "gpio_handle_line.h"

#include <fcntl.h>
#include <linux/gpio.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "gpio_chip_path.h"

namespace {

std::error_code last_error() {
    return {errno, std::system_category()};
}

std::optional<int> read_level(int handle_fd) {
    gpiohandle_data data{};
    if (ioctl(handle_fd, GPIOHANDLE_GET_LINE_VALUES_IOCTL, &data) != 0) return std::nullopt;
    return data.values[0] != 0 ? 1 : 0;
}

}  // namespace

GpioHandleLine::GpioHandleLine(int chip_fd, int handle_fd) : chip_fd_(chip_fd), handle_fd_(handle_fd) {}

GpioHandleLine::~GpioHandleLine() {
    ::close(handle_fd_);
    ::close(chip_fd_);
}

GpioLineResult GpioHandleLine::open(int chip, int line, const char* consumer) {
    // A negative offset would turn into a huge unsigned one in the request.
    if (line < 0) return std::unexpected(std::make_error_code(std::errc::invalid_argument));
    const int chip_fd = ::open(gpio_chip_path(chip).c_str(), O_RDONLY | O_CLOEXEC);
    if (chip_fd < 0) return std::unexpected(last_error());

    gpiohandle_request request{};
    request.lineoffsets[0] = static_cast<__u32>(line);
    request.flags = GPIOHANDLE_REQUEST_INPUT;
    request.lines = 1;
    // The request starts zeroed and the last byte is left alone, so a long label is cut but still
    // terminated.
    std::strncpy(request.consumer_label, consumer, sizeof(request.consumer_label) - 1);
    if (ioctl(chip_fd, GPIO_GET_LINEHANDLE_IOCTL, &request) != 0) {
        // Saved before close(), which may overwrite errno.
        const auto error = last_error();
        ::close(chip_fd);
        return std::unexpected(error);
    }
    if (request.fd < 0) {
        ::close(chip_fd);
        // The ioctl succeeded, so errno says nothing about this case and a fixed code is used.
        return std::unexpected(std::make_error_code(std::errc::io_error));
    }
    if (!read_level(request.fd)) {
        const auto error = last_error();
        ::close(request.fd);
        ::close(chip_fd);
        return std::unexpected(error);
    }
    return std::unique_ptr<IGpioLine>(new GpioHandleLine(chip_fd, request.fd));
}

std::optional<int> GpioHandleLine::read() {
    return read_level(handle_fd_);
}
