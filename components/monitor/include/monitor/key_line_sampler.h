#pragma once

#include <cstdint>
#include <optional>
#include <system_error>

#include "monitor/igpio_line.h"
#include "tools/clock.h"

// The key's line, read at most once per sample period. Times are milliseconds of the monotonic clock,
// so a step of the wall clock can never lengthen or shorten a press.
class KeyLineSampler {
  public:
    KeyLineSampler(GpioLineResult line, tools::MonotonicClock clock);

    bool ready() const { return line_ != nullptr; }
    std::error_code error() const { return error_; }

    void set_period(int ms) { period_ms_ = ms; }

    int64_t now_ms() const;
    // True when the line is ready and no sample was taken yet or at least one period has passed.
    bool due(int64_t now) const;
    // Stamps now as the sample time and reads the level.
    std::optional<int> take(int64_t now);

  private:
    std::unique_ptr<IGpioLine> line_;
    std::error_code error_;
    tools::MonotonicClock clock_;
    int64_t period_ms_ = 30;
    std::optional<int64_t> last_sample_ms_;
};
