#include "growing_thread_pool.h"

#include <algorithm>
#include <system_error>
#include <thread>

namespace {

thread_local bool turning_away = false;

}  // namespace

GrowingThreadPool::GrowingThreadPool(size_t resident, size_t limit, std::chrono::milliseconds linger,
                                     size_t waiting)
    : resident_(resident), limit_(std::max(resident, limit)), linger_(linger), waiting_(waiting) {
    std::lock_guard guard(mutex_);
    for (size_t i = 0; i < resident_; ++i) start_thread();
}

GrowingThreadPool::~GrowingThreadPool() {
    shutdown();
}

void GrowingThreadPool::enqueue(std::function<void()> task) {
    std::unique_lock guard(mutex_);
    tasks_.push_back(std::move(task));
    if (tasks_.size() > idle_ && threads_ < limit_) start_thread();
    // Each thread that is not busy (idle or just started) takes a task; at most `waiting_` more wait.
    if (tasks_.size() <= threads_ - busy_ + waiting_) {
        wake_.notify_one();
        return;
    }
    auto refused = std::move(tasks_.back());
    tasks_.pop_back();
    guard.unlock();
    turning_away = true;
    refused();
    turning_away = false;
}

void GrowingThreadPool::shutdown() {
    std::unique_lock guard(mutex_);
    stopping_ = true;
    wake_.notify_all();
    ended_.wait(guard, [this] { return threads_ == 0; });
}

size_t GrowingThreadPool::threads() {
    std::lock_guard guard(mutex_);
    return threads_;
}

bool GrowingThreadPool::turned_away() {
    return turning_away;
}

// Called with the lock held. The threads are detached: each one counts itself out under the lock as its
// very last use of the pool, which is what shutdown waits for.
void GrowingThreadPool::start_thread() {
    // Resident threads never end before shutdown, so the first ones started are the resident ones.
    bool resident = threads_ < resident_;
    ++threads_;
    try {
        std::thread([this, resident] { work(resident); }).detach();
    } catch (const std::system_error&) {
        // Out of threads: the task waits for one of those there are.
        --threads_;
    }
}

void GrowingThreadPool::work(bool resident) {
    std::unique_lock guard(mutex_);
    for (;;) {
        ++idle_;
        auto ready = [this] { return stopping_ || !tasks_.empty(); };
        if (resident) {
            wake_.wait(guard, ready);
        } else {
            wake_.wait_for(guard, linger_, ready);
        }
        --idle_;
        // Stopping, or a thread beyond the resident ones that had no work for a while.
        if (tasks_.empty()) break;
        auto task = std::move(tasks_.front());
        tasks_.pop_front();
        ++busy_;
        guard.unlock();
        task();
        guard.lock();
        --busy_;
    }
    --threads_;
    ended_.notify_all();
}
