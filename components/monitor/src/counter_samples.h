#pragma once

#include <chrono>
#include <cstdint>
#include <functional>
#include <optional>

#include "tools/clock.h"

// A pair of growing counters read at most once a second, keeping the last two readings so that callers can
// compute a change over the interval between them.
class CounterSamples {
  public:
    struct Reading {
        uint64_t first = 0;
        uint64_t second = 0;
        std::chrono::steady_clock::time_point taken;
    };
    struct Counters {
        uint64_t first = 0;
        uint64_t second = 0;
    };
    // Nothing when the source cannot be read; the readings then stay as they are.
    using Reader = std::function<std::optional<Counters>()>;

    CounterSamples(Reader read, tools::MonotonicClock clock);

    // Reads the counters unless the last reading is less than a second old.
    void sample();

    const std::optional<Reading>& previous() const { return previous_; }
    const std::optional<Reading>& current() const { return current_; }

  private:
    Reader read_;
    tools::MonotonicClock clock_;
    std::optional<Reading> previous_;
    std::optional<Reading> current_;
};

// The growth of a counter between two readings; 0 when it went backwards (a reset or a re-created device).
uint64_t counter_growth(uint64_t before, uint64_t after);
