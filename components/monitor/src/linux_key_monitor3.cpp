/*
 * Opens the line through the line-handle ioctls and leaves the timeline to ShortPressKeyMonitor,
 * passing active on unchanged.
 */
#include "monitor/linux_key_monitor3.h"

#include "gpio_handle_line.h"

LinuxKeyMonitor3::LinuxKeyMonitor3(int chip, int line, int active, tools::MonotonicClock clock)
    : LinuxKeyMonitor3(GpioHandleLine::open(chip, line, "LinuxKeyMonitor3"), active, std::move(clock)) {}

LinuxKeyMonitor3::LinuxKeyMonitor3(GpioLineResult line, int active, tools::MonotonicClock clock)
    : ShortPressKeyMonitor(std::move(line), active, std::move(clock)) {}
