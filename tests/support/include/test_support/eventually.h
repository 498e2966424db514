#pragma once

#include <chrono>
#include <cstddef>
#include <functional>

namespace test_support {

// How long a test waits at most for what another thread or process is to do. Generous: it only ends a
// test whose condition never comes, so a loaded machine cannot make a test fail.
inline constexpr std::chrono::milliseconds patience{20000};

// Polls the condition until it holds or the time is up; answers whether it held.
bool eventually(const std::function<bool()>& condition, std::chrono::milliseconds within = patience);

// The threads of this process, as the kernel lists them.
std::size_t thread_count();

}  // namespace test_support
