#pragma once

#include <deque>
#include <functional>
#include <mutex>

namespace tools {

// Runs the jobs posted to it one at a time, in the order posted, on the threads of an executor that may
// run many tasks at once (the worker pool): a later job never overtakes or overlaps an earlier one. The
// queue must outlive the tasks it hands out; a job's exceptions are its own and must not escape it.
class SerialJobQueue {
  public:
    using Job = std::function<void()>;
    // Runs a task once, on some thread other than the caller's.
    using Executor = std::function<void(Job)>;

    explicit SerialJobQueue(Executor executor);
    SerialJobQueue(const SerialJobQueue&) = delete;
    SerialJobQueue& operator=(const SerialJobQueue&) = delete;

    // Returns at once; the job runs after every job posted before it has ended.
    void post(Job job);

  private:
    void run_jobs();

    Executor executor_;
    std::mutex lock_;
    std::deque<Job> jobs_;
    bool running_ = false;
};

// The worker pool's executor: posts to worker_pool() as it is at the moment of the call.
SerialJobQueue::Executor worker_pool_executor();

}  // namespace tools
