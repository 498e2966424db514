/*
 * Turns chosen signals into the "need_exit" key of the key-value store. The handler itself only
 * raises a lock-free flag, because the store locks and allocates, which a signal handler must not
 * do. Ordinary code has to call poll_exit_signal regularly to carry the flag over.
 */
#include "tools/exit_signals.h"

#include <array>
#include <atomic>
#include <csignal>

#include "tools/kv_store.h"

namespace {

constexpr size_t max_signals = 8;
std::array<std::atomic<int>, max_signals> stop_signals{};
std::atomic<bool> exit_signal_raised{false};
static_assert(std::atomic<bool>::is_always_lock_free && std::atomic<int>::is_always_lock_free);

void on_exit_signal(int sig) {
    for (const auto& stop : stop_signals) {
        if (stop.load(std::memory_order_relaxed) == sig) {
            exit_signal_raised.store(true);
            return;
        }
    }
}

}  // namespace

void install_exit_signals(std::span<const int> signals) {
    size_t slot = 0;
    for (int sig : signals) {
        if (slot == max_signals) break;
        // Stored before sigaction, so that a signal arriving at once already finds its number in
        // the table.
        stop_signals[slot++].store(sig);
        struct sigaction action {};
        action.sa_handler = on_exit_signal;
        action.sa_flags = SA_RESTART;
        sigemptyset(&action.sa_mask);
        sigaction(sig, &action, nullptr);
    }
}

bool poll_exit_signal() {
    if (!exit_signal_raised.load()) return false;
    KVStore::instance().set_bool("need_exit", true);
    return true;
}
