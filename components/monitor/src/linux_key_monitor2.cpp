/*
 * Opens the line through libgpiod and leaves the timeline to ShortPressKeyMonitor, reducing active
 * to 0 or 1 first.
 */
#include "monitor/linux_key_monitor2.h"

#include "gpiod_line.h"

LinuxKeyMonitor2::LinuxKeyMonitor2(int chip, int line, int active, tools::MonotonicClock clock)
    : LinuxKeyMonitor2(GpiodLine::open(chip, line, "LinuxKeyMonitor2"), active, std::move(clock)) {}

LinuxKeyMonitor2::LinuxKeyMonitor2(GpioLineResult line, int active, tools::MonotonicClock clock)
    : ShortPressKeyMonitor(std::move(line), active > 0 ? 1 : 0, std::move(clock)) {}
