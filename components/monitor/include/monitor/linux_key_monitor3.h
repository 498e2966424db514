#pragma once

#include "monitor/short_press_key_monitor.h"

// Key monitor version 3, over the GPIO character device's line-handle ioctls.
class LinuxKeyMonitor3 : public ShortPressKeyMonitor {
  public:
    // Line `line` of /dev/gpiochip<chip>; the key is down when the line reads `active` (0 or 1; any other
    // level is never recognised as a press).
    LinuxKeyMonitor3(int chip, int line, int active, tools::MonotonicClock clock = tools::steady_clock());
    LinuxKeyMonitor3(GpioLineResult line, int active, tools::MonotonicClock clock);
};
