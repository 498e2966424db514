/*
 * Turns the sampled level of one GPIO line into key states. A change to active starts the press
 * timer, a repeated active level grows into the long states, and a release before lpt_ms_ gives
 * pressed. A repeated inactive level leads back to idle, so the order of samples decides the state
 * as much as their level does.
 */
#include "monitor/short_press_key_monitor.h"

ShortPressKeyMonitor::ShortPressKeyMonitor(GpioLineResult line, int active, tools::MonotonicClock clock)
    : sampler_(std::move(line), std::move(clock)),
      active_(active),
      inactive_(!active),
      last_level_(!active) {}

void ShortPressKeyMonitor::set_press_times(int lpt_ms, int llpt_ms) {
    lpt_ms_ = lpt_ms;
    llpt_ms_ = llpt_ms;
}

void ShortPressKeyMonitor::set_poll_period(int ms) {
    sampler_.set_period(ms);
}

void ShortPressKeyMonitor::poll() {
    const int64_t now = sampler_.now_ms();
    if (!sampler_.due(now)) return;
    // A short press stays visible for at least the short-hold time.
    if (state_ == key_state::pressed && now - short_press_ms_ < short_hold_ms_) return;
    const auto level = sampler_.take(now);
    if (!level) return;

    const int64_t held = now - press_start_ms_;
    if (*level == last_level_) {
        if (last_level_ == inactive_) {
            state_ = key_state::idle;
        } else if (held > llpt_ms_) {
            state_ = key_state::long_long_press;
        } else if (held > lpt_ms_) {
            state_ = key_state::long_press;
        }
    } else if (*level == active_) {
        state_ = key_state::idle;
        press_start_ms_ = now;
        last_level_ = active_;
    } else if (*level == inactive_) {
        // A release after a long press leaves state_ as it is; the next inactive sample then sets
        // idle.
        last_level_ = inactive_;
        if (held < lpt_ms_) {
            state_ = key_state::pressed;
            short_press_ms_ = now;
        }
    }
}
