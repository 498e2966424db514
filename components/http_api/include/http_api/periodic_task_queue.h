#pragma once

#include <spdlog/logger.h>

#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "tools/clock.h"

struct PeriodicTask {
    std::function<void()> fn;
    long period = 0;  // milliseconds
    std::chrono::steady_clock::time_point deadline;
    std::string name;
};

// Tasks run one at a time at a fixed rate: each deadline is the previous one plus the period, so a task
// that fell behind runs again at once, once for every period it missed. Before every pass a raised stop
// signal becomes "need_exit" = "true", and the loop ends when "need_exit" reads "true".
class PeriodicTaskQueue {
  public:
    using Sleeper = std::function<void(std::chrono::steady_clock::duration)>;

    // Task failures are logged on the logger; the clock and the sleeper are the monotonic ones by default.
    explicit PeriodicTaskQueue(std::shared_ptr<spdlog::logger> logger,
                               tools::MonotonicClock clock = tools::steady_clock(),
                               Sleeper sleep = sleep_monotonic);

    // First due one period from now.
    void add(std::function<void()> fn, long period_ms, std::string name = "task");
    // Returns once "need_exit" reads "true" or no task is left. An exception from a task is logged and the
    // schedule goes on.
    void run();

    // Sleeps the whole duration, resuming after a signal with the time left.
    static void sleep_monotonic(std::chrono::steady_clock::duration duration);

  private:
    void run_one(PeriodicTask& task);

    std::shared_ptr<spdlog::logger> logger_;
    tools::MonotonicClock clock_;
    Sleeper sleep_;
    std::vector<PeriodicTask> heap_;
};
