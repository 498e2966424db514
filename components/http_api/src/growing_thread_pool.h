#pragma once

#include <httplib.h>

#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <deque>
#include <functional>
#include <mutex>

// The HTTP server's task queue. The server hands it one task per connection, and the task holds its
// thread until the client is done, so a client that trickles its request or keeps an idle connection
// would take a thread from everyone else. The pool keeps `resident` threads and starts another, up to
// `limit`, whenever a task would otherwise wait; a thread beyond the resident ones ends once it has had
// no work for `linger`. Past the limit, tasks wait in order.
class GrowingThreadPool : public httplib::TaskQueue {
  public:
    GrowingThreadPool(size_t resident, size_t limit, std::chrono::milliseconds linger);
    GrowingThreadPool(const GrowingThreadPool&) = delete;
    GrowingThreadPool& operator=(const GrowingThreadPool&) = delete;
    ~GrowingThreadPool() override;

    void enqueue(std::function<void()> task) override;
    // Runs the tasks still queued, then waits until every thread has ended.
    void shutdown() override;

    size_t threads();

  private:
    void start_thread();
    void work(bool resident);

    const size_t resident_;
    const size_t limit_;
    const std::chrono::milliseconds linger_;
    std::mutex mutex_;
    std::condition_variable wake_;
    std::condition_variable ended_;
    std::deque<std::function<void()>> tasks_;
    size_t threads_ = 0;
    size_t idle_ = 0;
    bool stopping_ = false;
};
