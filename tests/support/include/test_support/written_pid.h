#pragma once

#include <sys/types.h>

#include <filesystem>
#include <optional>

#include "test_support/eventually.h"

namespace test_support {

// The pid that a process of the test writes into the file, once the file is there (the writer puts it in
// place whole, by a rename); nothing when it does not come within the time or holds no pid.
std::optional<pid_t> written_pid(const std::filesystem::path& file,
                                 std::chrono::milliseconds within = patience);

}  // namespace test_support
