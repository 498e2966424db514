#pragma once

#include <asio/thread_pool.hpp>

#include <memory>

// The process-wide pool for slow jobs (device switches, scripts, installs). Made on first use with one
// thread per core; main joins it at stop, which waits for the jobs already posted.
std::unique_ptr<asio::thread_pool>& worker_pool();

namespace tools {
// Threads of the pool for a reported core count: the count, or 2 when it is unknown (0).
unsigned pool_threads(unsigned cores);
}  // namespace tools
