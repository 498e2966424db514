/*
 * Polls the Wi-Fi script from a background thread and publishes the latest answer to readers.
 * lock_ guards has_client_ and stop_, while thread_ is used without it and relies on its callers
 * keeping to one thread. Stopping sets the flag, wakes the watcher and joins it.
 */
#include "devices/client_scanner.h"

#include <chrono>
#include <mutex>

#include "devices/wifi.h"
#include "tools/kv_store.h"

ClientScanner& ClientScanner::instance() {
    static ClientScanner scanner(default_period);
    return scanner;
}

// The watcher reads the store until it is joined here, so the store must be made first and so outlive
// this static.
ClientScanner::ClientScanner(std::chrono::milliseconds period) : period_(period) {
    KVStore::instance();
}

ClientScanner::~ClientScanner() {
    stop_listening();
}

void ClientScanner::start_listening() {
    // A watcher that ended by itself on "need_exit" still counts as set, so stop_listening must
    // come before a new start.
    if (thread_) return;
    {
        std::unique_lock guard(lock_);
        stop_ = false;
        has_client_ = false;
    }
    thread_ = std::make_unique<std::thread>([this] { watch(); });
}

void ClientScanner::stop_listening() {
    if (!thread_) return;
    {
        std::unique_lock guard(lock_);
        stop_ = true;
    }
    wake_.notify_all();
    if (thread_->joinable()) thread_->join();
    thread_.reset();
}

bool ClientScanner::has_client() const {
    std::shared_lock guard(lock_);
    return has_client_;
}

bool ClientScanner::is_listening() const {
    return thread_ != nullptr;
}

void ClientScanner::watch() {
    for (;;) {
        {
            std::shared_lock guard(lock_);
            if (stop_) return;
        }
        auto need_exit = KVStore::instance().get_bool("need_exit");
        if (need_exit && *need_exit) return;

        // Asked without the lock, so has_client does not block while the script runs.
        bool joined = wifi::ap_has_device(query_time_limit);
        std::unique_lock guard(lock_);
        has_client_ = joined;
        // The predicate is checked before sleeping, so a stop requested during the query ends the
        // loop without waiting a period.
        if (wake_.wait_for(guard, period_, [this] { return stop_; })) return;
    }
}
