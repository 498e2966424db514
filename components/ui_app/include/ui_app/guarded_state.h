#pragma once

#include <nlohmann/json.hpp>
#include <shared_mutex>

#include "monitor/basic_status.h"

// The UI applications' copies of what other threads hand them: the supervisor's status snapshot and an
// HTTP endpoint's document, each with the reader-writer lock that guards it. Readers copy under the read
// lock; no other lock is taken while one is held.
struct GuardedBasicStatus {
    std::shared_mutex lock;
    BasicStatus status;
};

struct GuardedJsonState {
    std::shared_mutex lock;
    nlohmann::json state;
};
