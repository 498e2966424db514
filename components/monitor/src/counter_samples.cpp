/*
 * Keeps the last two readings of a counter pair, so that a load or rate can be taken over the time
 * between them.
 */
#include "counter_samples.h"

CounterSamples::CounterSamples(Reader read, tools::MonotonicClock clock)
    : read_(std::move(read)), clock_(std::move(clock)) {}

void CounterSamples::sample() {
    auto now = clock_();
    if (current_ && now - current_->taken < std::chrono::seconds(1)) return;
    auto counters = read_();
    if (!counters) return;
    // The old reading moves back only after a successful read, so a failed one leaves both
    // readings unchanged.
    if (current_) previous_ = current_;
    current_ = Reading{counters->first, counters->second, now};
}

uint64_t counter_growth(uint64_t before, uint64_t after) {
    return after >= before ? after - before : 0;
}
