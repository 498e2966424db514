/*
 * Reads CLOCK_REALTIME, retrying until the call succeeds, and cuts it down to whole seconds or
 * milliseconds.
 */
#include "tools/clock.h"

#include <time.h>

namespace {
timespec realtime() {
    timespec now{};
    while (clock_gettime(CLOCK_REALTIME, &now) != 0) {
    }
    return now;
}
}  // namespace

int64_t now_s() {
    return realtime().tv_sec;
}

int64_t now_ms() {
    auto now = realtime();
    return int64_t{now.tv_sec} * 1000 + now.tv_nsec / 1'000'000;
}
