#pragma once

#include <mutex>

#include "hostinfo/hi_hub.h"

// Gives the process-wide hub back as a fresh process has it, for a test binary run whole: no handler and
// no channel (dropping a channel stops its thread and frees its port).
struct HubReset {
    static void reset() {
        HIHub& hub = HIHub::instance();
        decltype(hub.handlers_) handlers;
        decltype(hub.channels_) channels;
        {
            std::lock_guard lock(hub.mutex_);
            handlers.swap(hub.handlers_);
            channels.swap(hub.channels_);
        }
        // Handlers go first, as the hub drops them.
        handlers.clear();
    }
};
