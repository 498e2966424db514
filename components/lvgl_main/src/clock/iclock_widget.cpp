/*
 * Holds an idle timeout that is either fixed by the caller or read from the "lvtimeout" store
 * value and refreshed now and then.
 */
#include "lvgl_main/clock/iclock_widget.h"

#include "tools/kv_store.h"

std::int64_t read_lvtimeout() {
    return KVStore::instance().get_int("lvtimeout").value_or(10000);
}

// A positive ms is fixed and returns false; zero or less follows the store and returns true.
bool IdleTimeout::set(std::int64_t ms) {
    poll_count = 0;
    if (ms > 0) {
        timeout_ms = ms;
        timeout_from_store = false;
        return false;
    }
    timeout_ms = read_lvtimeout();
    timeout_from_store = true;
    return true;
}

std::int64_t IdleTimeout::poll() {
    // The store is read again only after polls_per_read polls, so a changed setting takes effect
    // with a short delay.
    if (timeout_from_store && poll_count >= polls_per_read) {
        timeout_ms = read_lvtimeout();
        poll_count = 0;
    }
    ++poll_count;
    return timeout_ms;
}
