#pragma once

#include <chrono>
#include <cstdint>
#include <functional>

// Wall-clock time (CLOCK_REALTIME), for what is shown or written: whole seconds and milliseconds.
int64_t now_s();
int64_t now_ms();

namespace tools {

// Durations, periods and time-outs use the monotonic clock; components whose tests control time take
// one of these, defaulting to the steady clock.
using MonotonicClock = std::function<std::chrono::steady_clock::time_point()>;

inline MonotonicClock steady_clock() {
    return [] { return std::chrono::steady_clock::now(); };
}

}  // namespace tools
