#pragma once

#include "monitor/short_press_key_monitor.h"

// Key monitor version 2, over libgpiod.
class LinuxKeyMonitor2 : public ShortPressKeyMonitor {
  public:
    // Line `line` of /dev/gpiochip<chip>; the key is down when the line reads 1 for active > 0, else 0.
    LinuxKeyMonitor2(int chip, int line, int active, tools::MonotonicClock clock = tools::steady_clock());
    LinuxKeyMonitor2(GpioLineResult line, int active, tools::MonotonicClock clock);
};
