#pragma once

#include <shared_mutex>

#include "monitor/basic_status.h"

// A UI application's copy of the supervisor's status snapshot with the reader-writer lock that guards it.
// Readers copy under the read lock; no other lock is taken while it is held.
struct GuardedBasicStatus {
    std::shared_mutex lock;
    BasicStatus status;
};
