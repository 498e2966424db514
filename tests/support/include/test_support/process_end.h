#pragma once

#include <sys/types.h>

#include <chrono>

namespace test_support {

// Whether the process ends within the time: it is gone, or it is a zombie left for its reaper (one that
// the test did not start itself is reaped by the sandbox's init, whenever that gets to it).
bool process_ends(pid_t pid, std::chrono::milliseconds within = std::chrono::seconds(10));

}  // namespace test_support
