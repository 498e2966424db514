/*
 * Creates one process-wide thread pool on the first call and hands out the same owning pointer
 * after that, sized to the core count or to 2 threads when it is reported as 0.
 */
#include "tools/worker_pool.h"

#include <thread>

namespace tools {
unsigned pool_threads(unsigned cores) {
    return cores == 0 ? 2 : cores;
}
}  // namespace tools

std::unique_ptr<asio::thread_pool>& worker_pool() {
    static std::unique_ptr<asio::thread_pool> pool =
        std::make_unique<asio::thread_pool>(tools::pool_threads(std::thread::hardware_concurrency()));
    return pool;
}
