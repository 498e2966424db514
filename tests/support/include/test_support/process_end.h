#pragma once

#include <sys/types.h>

#include "test_support/eventually.h"

namespace test_support {

// The state letter of /proc/PID/stat ('S' for one asleep, as a thread waiting for a lock is; a thread's id
// works too); 0 when the process is gone.
char state_of(pid_t pid);

// Whether the process ends within the time: it is gone, or it is a zombie left for its reaper (one that
// the test did not start itself is reaped by the sandbox's init, whenever that gets to it).
bool process_ends(pid_t pid, std::chrono::milliseconds within = patience);

}  // namespace test_support
