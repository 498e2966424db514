#pragma once

#include <memory>

#include "tools/worker_pool.h"

// Waits until every job posted to worker_pool() so far has run, then gives the process a fresh pool.
inline void finish_pool_jobs() {
    auto& pool = worker_pool();
    pool->join();
    pool = std::make_unique<asio::thread_pool>(2);
}
