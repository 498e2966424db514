/*
 * Turns timed samples of one line into idle, pressed and long press. poll() compares each level
 * with the last one to find the moment of the press, and measures the holding time from there.
 */
#include "monitor/linux_key_monitor.h"

#include "gpiod_line.h"

LinuxKeyMonitor::LinuxKeyMonitor(int chip, int line, int active, tools::MonotonicClock clock)
    : LinuxKeyMonitor(GpiodLine::open(chip, line, "LinuxKeyMonitor"), active, std::move(clock)) {}

// Starting from the released level makes a key that is already down at the first sample count as a
// new press.
LinuxKeyMonitor::LinuxKeyMonitor(GpioLineResult line, int active, tools::MonotonicClock clock)
    : sampler_(std::move(line), std::move(clock)), active_(active > 0 ? 1 : 0), last_level_(1 - active_) {}

void LinuxKeyMonitor::set_press_times(int lpt_ms, int) {
    lpt_ms_ = lpt_ms;
}

void LinuxKeyMonitor::set_poll_period(int ms) {
    sampler_.set_period(ms);
}

void LinuxKeyMonitor::poll() {
    const int64_t now = sampler_.now_ms();
    if (!sampler_.due(now)) return;
    const auto level = sampler_.take(now);
    // A failed read keeps the state and the press time.
    if (!level) return;

    if (*level == last_level_) {
        if (last_level_ != active_) {
            state_ = key_state::idle;
        } else {
            // With 2000 ms and a press at 1000, a sample at 3000 is still pressed and one at 3001
            // is a long press.
            state_ = now - press_start_ms_ <= lpt_ms_ ? key_state::pressed : key_state::long_press;
        }
    } else if (*level == active_) {
        state_ = key_state::pressed;
        press_start_ms_ = now;
        last_level_ = active_;
    } else {
        last_level_ = 1 - active_;
        state_ = key_state::idle;
    }
}
