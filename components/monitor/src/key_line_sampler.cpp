/*
 * Limits how often a key line is read. A monitor takes now_ms(), asks due() and only then calls
 * take(), which needs an open line.
 */
#include "monitor/key_line_sampler.h"

#include <chrono>

KeyLineSampler::KeyLineSampler(GpioLineResult line, tools::MonotonicClock clock) : clock_(std::move(clock)) {
    if (line && *line) {
        line_ = std::move(*line);
    } else {
        // A result can hold a null line without an error, so that case gets its own code.
        error_ = line ? std::make_error_code(std::errc::no_such_device) : line.error();
    }
}

int64_t KeyLineSampler::now_ms() const {
    return std::chrono::duration_cast<std::chrono::milliseconds>(clock_().time_since_epoch()).count();
}

bool KeyLineSampler::due(int64_t now) const {
    return ready() && (!last_sample_ms_ || now - *last_sample_ms_ >= period_ms_);
}

std::optional<int> KeyLineSampler::take(int64_t now) {
    // Noted before the read, so a failed read also waits a full period.
    last_sample_ms_ = now;
    return line_->read();
}
