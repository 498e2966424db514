/*
 * Runs repeating tasks one at a time on the thread that calls run, earliest deadline first. Each
 * round takes the top of a heap, sleeps until it is due, runs it and puts it back with its next
 * deadline. An exit request is looked at only between rounds.
 */
#include "http_api/periodic_task_queue.h"

#include <time.h>

#include <algorithm>
#include <cerrno>

#include "tools/exit_signals.h"
#include "tools/kv_store.h"

namespace {

// Earliest deadline on top of the heap.
bool later(const PeriodicTask& a, const PeriodicTask& b) {
    // The standard heap functions keep the greatest element on top, so the comparison is reversed.
    return a.deadline > b.deadline;
}

}  // namespace

PeriodicTaskQueue::PeriodicTaskQueue(std::shared_ptr<spdlog::logger> logger, tools::MonotonicClock clock,
                                     Sleeper sleep)
    : logger_(std::move(logger)), clock_(std::move(clock)), sleep_(std::move(sleep)) {}

void PeriodicTaskQueue::add(std::function<void()> fn, long period_ms, std::string name) {
    heap_.push_back(
        {std::move(fn), period_ms, clock_() + std::chrono::milliseconds(period_ms), std::move(name)});
    std::push_heap(heap_.begin(), heap_.end(), later);
}

void PeriodicTaskQueue::run() {
    auto& store = KVStore::instance();
    for (;;) {
        poll_exit_signal();
        if (store.get_bool("need_exit").value_or(false) || heap_.empty()) return;

        auto now = clock_();
        std::pop_heap(heap_.begin(), heap_.end(), later);
        // pop_heap only moved the task to the back, where it stays while it runs; heap_ must not
        // change until push_heap below.
        auto& task = heap_.back();
        if (task.deadline > now) sleep_(task.deadline - now);
        run_one(task);
        // Counted from the old deadline, so delays do not add up. A 100 ms task due at 100 that
        // ends at 350 is next due at 200, and catches up without sleeping.
        task.deadline += std::chrono::milliseconds(task.period);
        std::push_heap(heap_.begin(), heap_.end(), later);
    }
}

void PeriodicTaskQueue::run_one(PeriodicTask& task) {
    try {
        task.fn();
    } catch (const std::exception& error) {
        logger_->error("periodic task {} failed: {}", task.name, error.what());
    } catch (...) {
        logger_->error("periodic task {} failed: unknown exception", task.name);
    }
}

void PeriodicTaskQueue::sleep_monotonic(std::chrono::steady_clock::duration duration) {
    auto seconds = std::chrono::duration_cast<std::chrono::seconds>(duration);
    auto nanos = std::chrono::duration_cast<std::chrono::nanoseconds>(duration - seconds);
    timespec left{static_cast<time_t>(seconds.count()), static_cast<long>(nanos.count())};
    while (nanosleep(&left, &left) != 0 && errno == EINTR) {
    }
}
