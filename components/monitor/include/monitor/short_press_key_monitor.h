#pragma once

#include <cstdint>

#include "monitor/igpio_line.h"
#include "monitor/ikey_monitor.h"
#include "monitor/key_line_sampler.h"
#include "tools/clock.h"

// The key timeline of monitor versions 2 and 3: idle while the key is held up to the long-press time,
// long press (2) past it, long-long press (3) past the long-long-press time; a release before the
// long-press time reports a short press (1) for at least 200 ms. After a long press the state is kept
// for the release sample and turns idle at the next one. All comparisons with the press times are strict.
class ShortPressKeyMonitor : public IKeyMonitor {
  public:
    void set_press_times(int lpt_ms, int llpt_ms) override;
    void set_poll_period(int ms) override;
    void poll() override;
    std::error_code line_error() const override { return sampler_.error(); }

  protected:
    // The key is down when the line reads `active`; a level that is neither 0 nor 1 never matches.
    ShortPressKeyMonitor(GpioLineResult line, int active, tools::MonotonicClock clock);

  private:
    KeyLineSampler sampler_;
    int active_;
    int inactive_;
    int last_level_;
    int64_t lpt_ms_ = 2000;
    int64_t llpt_ms_ = 0;
    int64_t press_start_ms_ = 0;
    int64_t short_hold_ms_ = 200;
    int64_t short_press_ms_ = 0;
};
