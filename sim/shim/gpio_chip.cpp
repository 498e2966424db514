// The GPIO chips, through the line-handle interface: a requested line reads its level from the file
// VORMAND_ROOT/sim/gpio/gpiochip<chip>/<line> ("1" high, anything else low), read again at each request
// for values, so the simulator presses the key by writing "0" there.
#include <fcntl.h>
#include <linux/gpio.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>

#include "shim_devices.h"

namespace sim_shim {
namespace {

constexpr uint32_t lines_per_chip = 32;

int request_line(const OpenDevice& chip, gpiohandle_request& request) {
    if (request.lines != 1 || request.lineoffsets[0] >= lines_per_chip) {
        errno = EINVAL;
        return -1;
    }
    const int line = static_cast<int>(request.lineoffsets[0]);
    const std::string level =
        sim_file("gpio/gpiochip" + std::to_string(chip.number) + "/" + std::to_string(line));
    const int fd = ::open(level.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        errno = EBUSY;
        return -1;
    }
    remember(fd, {Kind::gpio_line, chip.number, line, level});
    request.fd = fd;
    return 0;
}

int line_values(int fd, gpiohandle_data& data) {
    char level = 0;
    if (pread(fd, &level, 1, 0) < 0) return -1;
    std::memset(&data, 0, sizeof data);
    data.values[0] = level == '1' ? 1 : 0;
    return 0;
}

}  // namespace

int gpio_ioctl(const OpenDevice& device, int fd, unsigned long request, void* argument) {
    if (device.kind == Kind::gpio_chip && request == GPIO_GET_CHIPINFO_IOCTL) {
        auto& info = *static_cast<gpiochip_info*>(argument);
        std::memset(&info, 0, sizeof info);
        std::snprintf(info.name, sizeof info.name, "gpiochip%d", device.number);
        std::snprintf(info.label, sizeof info.label, "sim-gpio");
        info.lines = lines_per_chip;
        return 0;
    }
    if (device.kind == Kind::gpio_chip && request == GPIO_GET_LINEHANDLE_IOCTL)
        return request_line(device, *static_cast<gpiohandle_request*>(argument));
    if (device.kind == Kind::gpio_line && request == GPIOHANDLE_GET_LINE_VALUES_IOCTL)
        return line_values(fd, *static_cast<gpiohandle_data*>(argument));
    errno = ENOTTY;
    return -1;
}

}  // namespace sim_shim
