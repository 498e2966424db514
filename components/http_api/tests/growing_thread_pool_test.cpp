/*
 * Checks how a GrowingThreadPool grows, queues, shrinks, turns tasks away and shuts down. The
 * tests first block pool threads inside tasks, so that thread counts and waiting tasks stand still
 * while they are checked, then release them. The constructor takes the resident threads, the
 * thread limit, the idle time and the number of tasks that may wait. Tasks refer to locals
 * declared after the pool, which are destroyed before it, so each test releases its tasks and
 * calls shutdown before its scope ends.
 */
#include "growing_thread_pool.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <numeric>
#include <thread>
#include <vector>

namespace {

using namespace std::chrono_literals;

// Tasks that each wait until `opened`, counting how many are waiting at once.
struct Gate {
    std::mutex mutex;
    std::condition_variable changed;
    int waiting = 0;
    bool opened = false;

    std::function<void()> task() {
        return [this] {
            std::unique_lock guard(mutex);
            // Never lowered again, so a gate suits a single hold: a second one would count the
            // earlier tasks too.
            ++waiting;
            changed.notify_all();
            // The predicate also lets a task that starts after open() pass straight through.
            changed.wait(guard, [this] { return opened; });
        };
    }
    // Hands the pool that many tasks; true once all of them wait at once.
    bool hold(GrowingThreadPool& pool, int count) {
        for (int i = 0; i < count; ++i) pool.enqueue(task());
        std::unique_lock guard(mutex);
        return changed.wait_for(guard, 20s, [&] { return waiting >= count; });
    }
    void open() {
        std::lock_guard guard(mutex);
        opened = true;
        changed.notify_all();
    }
};

TEST(GrowingThreadPool, GrowsSoThatABlockedTaskHoldsUpNoOther) {
    GrowingThreadPool pool(2, 32, 10s, 32);
    Gate gate;
    // Twenty tasks can block at once only on twenty threads, so the pool must grow well past its 2
    // resident ones.
    EXPECT_TRUE(gate.hold(pool, 20));
    EXPECT_GE(pool.threads(), 20u);
    gate.open();
    pool.shutdown();
    EXPECT_EQ(pool.threads(), 0u);
}

TEST(GrowingThreadPool, PastItsLimitTasksWaitAndShutdownStillRunsThemAll) {
    GrowingThreadPool pool(1, 4, 10s, 10);
    Gate gate;
    EXPECT_TRUE(gate.hold(pool, 4));
    std::mutex order_lock;
    std::vector<int> order;
    // Ten tasks exactly fill the waiting limit of 10; one more would not be queued.
    for (int i = 0; i < 10; ++i)
        pool.enqueue([&, i] {
            std::lock_guard guard(order_lock);
            order.push_back(i);
        });
    EXPECT_EQ(pool.threads(), 4u);
    gate.open();
    pool.shutdown();
    // Read without the lock because shutdown has ended the threads. Only the size is checked, as
    // four threads race to append.
    ASSERT_EQ(order.size(), 10u);
}

// One held thread is let go: it alone takes the waiting tasks, so they run in the order they came.
TEST(GrowingThreadPool, TasksPastTheLimitStartInTheOrderTheyCame) {
    struct Case {
        size_t resident;
        size_t limit;
    };
    for (const Case c : {Case{1, 1}, Case{1, 4}, Case{3, 3}}) {
        SCOPED_TRACE(testing::Message() << c.resident << " resident of " << c.limit);
        GrowingThreadPool pool(c.resident, c.limit, 10s, 32);
        std::mutex lock;
        std::condition_variable changed;
        size_t held = 0;
        size_t released = 0;
        std::vector<int> order;
        for (size_t i = 0; i < c.limit; ++i)
            pool.enqueue([&, ticket = i] {
                std::unique_lock guard(lock);
                ++held;
                changed.notify_all();
                // With a limit of 4, released = 1 frees ticket 0 (1 > 0) but keeps tickets 1 to 3;
                // released = 4 frees them all.
                changed.wait(guard, [&] { return released > ticket; });
            });
        {
            std::unique_lock guard(lock);
            ASSERT_TRUE(changed.wait_for(guard, 20s, [&] { return held == c.limit; }));
        }
        constexpr int waiting = 20;
        for (int i = 0; i < waiting; ++i)
            pool.enqueue([&, i] {
                std::lock_guard guard(lock);
                order.push_back(i);
                changed.notify_all();
            });
        EXPECT_EQ(pool.threads(), c.limit);
        std::vector<int> expected(waiting);
        std::iota(expected.begin(), expected.end(), 0);
        {
            std::unique_lock guard(lock);
            released = 1;
            changed.notify_all();
            // The wait gives up the lock, which the queued tasks need to append their numbers.
            EXPECT_TRUE(changed.wait_for(guard, 20s, [&] { return order.size() == expected.size(); }));
            EXPECT_EQ(order, expected);
            // Tasks still held would keep shutdown from finishing.
            released = c.limit;
            changed.notify_all();
        }
        pool.shutdown();
    }
}

TEST(GrowingThreadPool, ThreadsBeyondTheResidentOnesEndWhenIdle) {
    GrowingThreadPool pool(2, 16, 50ms, 16);
    Gate gate;
    EXPECT_TRUE(gate.hold(pool, 8));
    gate.open();
    auto deadline = std::chrono::steady_clock::now() + 20s;
    // Surplus threads end in their own time after 50 ms idle, so the count is polled, with a
    // deadline against hanging.
    while (pool.threads() > 2 && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(10ms);
    EXPECT_EQ(pool.threads(), 2u);
    // The resident ones still serve.
    std::atomic<bool> ran{false};
    pool.enqueue([&] { ran = true; });
    pool.shutdown();
    EXPECT_TRUE(ran);
}

TEST(GrowingThreadPool, PastItsWaitingLimitTheNewestTasksAreTurnedAwayOnTheCallersThread) {
    GrowingThreadPool pool(1, 2, 10s, 3);
    Gate gate;
    EXPECT_TRUE(gate.hold(pool, 2));
    std::atomic<int> waited{0};
    // A task turned away adds 100 instead of 1, so a single refusal among the three would make the
    // sum 102, not 3.
    for (int i = 0; i < 3; ++i) pool.enqueue([&] { waited += GrowingThreadPool::turned_away() ? 100 : 1; });
    // Needs no lock: tasks turned away run inside enqueue, on this thread.
    std::vector<std::thread::id> turned_away;
    for (int i = 0; i < 2; ++i)
        pool.enqueue([&] {
            if (GrowingThreadPool::turned_away()) turned_away.push_back(std::this_thread::get_id());
        });
    EXPECT_EQ(turned_away, std::vector(2, std::this_thread::get_id()));
    EXPECT_FALSE(GrowingThreadPool::turned_away());
    EXPECT_EQ(waited, 0);
    gate.open();
    pool.shutdown();
    EXPECT_EQ(waited, 3);
}

}  // namespace
