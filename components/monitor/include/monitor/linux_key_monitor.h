#pragma once

#include <cstdint>

#include "monitor/igpio_line.h"
#include "monitor/ikey_monitor.h"
#include "monitor/key_line_sampler.h"
#include "tools/clock.h"

// Key monitor version 1, over libgpiod: reports pressed (1) while the key is down, long press (2) once it
// has been held longer than the long-press time, and idle (0) from the first sample after release.
class LinuxKeyMonitor : public IKeyMonitor {
  public:
    // Line `line` of /dev/gpiochip<chip>; the key is down when the line reads 1 for active > 0, else 0.
    LinuxKeyMonitor(int chip, int line, int active, tools::MonotonicClock clock = tools::steady_clock());
    LinuxKeyMonitor(GpioLineResult line, int active, tools::MonotonicClock clock);

    // Keeps only the long-press time.
    void set_press_times(int lpt_ms, int llpt_ms) override;
    void set_poll_period(int ms) override;
    void poll() override;
    std::error_code line_error() const override { return sampler_.error(); }

  private:
    KeyLineSampler sampler_;
    int active_;
    int64_t lpt_ms_ = 2000;
    int64_t press_start_ms_ = 0;
    int last_level_;
};
