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
// no work for `linger`. Past the limit, at most `waiting` tasks wait for a thread, in order; a task beyond
// them is turned away: it runs at once on the thread that enqueued it, where turned_away() reads true, and
// should only release what it holds.
class GrowingThreadPool : public httplib::TaskQueue {
  public:
    GrowingThreadPool(size_t resident, size_t limit, std::chrono::milliseconds linger, size_t waiting);
    GrowingThreadPool(const GrowingThreadPool&) = delete;
    GrowingThreadPool& operator=(const GrowingThreadPool&) = delete;
    ~GrowingThreadPool() override;

    void enqueue(std::function<void()> task) override;
    // Runs the tasks still queued, then waits until every thread has ended.
    void shutdown() override;

    size_t threads();
    // True within a task that the pool turned away.
    static bool turned_away();

  private:
    void start_thread();
    void work(bool resident);

    const size_t resident_;
    const size_t limit_;
    const std::chrono::milliseconds linger_;
    const size_t waiting_;
    std::mutex mutex_;
    std::condition_variable wake_;
    std::condition_variable ended_;
    std::deque<std::function<void()>> tasks_;
    size_t threads_ = 0;
    size_t idle_ = 0;
    size_t busy_ = 0;
    bool stopping_ = false;
};
