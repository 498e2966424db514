/*
 * Runs posted jobs one at a time and in order, giving the executor one task for each busy stretch.
 * running_ changes only under the lock, together with the look at the queue, so no job is left
 * behind when a task ends.
 */
#include "tools/serial_job_queue.h"

#include <asio/post.hpp>

#include <utility>

#include "tools/worker_pool.h"

namespace tools {

SerialJobQueue::SerialJobQueue(Executor executor) : executor_(std::move(executor)) {}

void SerialJobQueue::post(Job job) {
    {
        std::lock_guard guard(lock_);
        jobs_.push_back(std::move(job));
        // A running task takes the new job after the ones before it.
        if (running_) return;
        running_ = true;
    }
    executor_([this] { run_jobs(); });
}

void SerialJobQueue::run_jobs() {
    for (;;) {
        Job job;
        {
            std::lock_guard guard(lock_);
            if (jobs_.empty()) {
                running_ = false;
                return;
            }
            job = std::move(jobs_.front());
            jobs_.pop_front();
        }
        // Called without the lock, so that a job may itself post to this queue.
        job();
    }
}

SerialJobQueue::Executor worker_pool_executor() {
    return [](SerialJobQueue::Job task) { asio::post(*worker_pool(), std::move(task)); };
}

}  // namespace tools
