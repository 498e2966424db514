/*
 * Checks that jobs posted to a serial queue run one at a time and in posting order although a pool
 * with several threads carries them. The queue hands its tasks to a callback, which posts them to
 * the pool. Tests join the pool to wait for the work, then compare what the jobs recorded or
 * counted.
 */
#include "tools/serial_job_queue.h"

#include <gtest/gtest.h>

#include <asio/post.hpp>
#include <asio/thread_pool.hpp>
#include <atomic>
#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include "test_support/eventually.h"

namespace {

using namespace std::chrono_literals;

// A real pool of four threads, as the appliance's worker pool.
class SerialJobQueueTest : public testing::Test {
  protected:
    // The members declared after pool are destroyed before it, so the tasks that use them must
    // have ended by then.
    void TearDown() override { pool.join(); }

    asio::thread_pool pool{4};
    // The tasks the queue handed to the pool that have returned.
    std::atomic<int> tasks_ended{0};
    tools::SerialJobQueue queue{[this](tools::SerialJobQueue::Job task) {
        asio::post(pool, [this, task = std::move(task)] {
            task();
            // Counted only after task() has returned, so a waiting test knows that the queue's own
            // code around the job is finished too.
            ++tasks_ended;
        });
    }};
    std::mutex lock;
    std::vector<std::string> done;

    void record(const std::string& what) {
        std::lock_guard guard(lock);
        done.push_back(what);
    }
};

TEST_F(SerialJobQueueTest, AStopPostedRightAfterASlowStartRunsAfterIt) {
    for (int round = 0; round < 20; ++round) {
        queue.post([this, round] {
            std::this_thread::sleep_for(5ms);
            record("start " + std::to_string(round));
        });
        queue.post([this, round] { record("stop " + std::to_string(round)); });
    }
    pool.join();
    ASSERT_EQ(done.size(), 40u);
    // Even entries are starts and odd ones stops of round i / 2: done[7] must be "stop 3".
    for (size_t i = 0; i < done.size(); ++i)
        EXPECT_EQ(done[i], (i % 2 == 0 ? "start " : "stop ") + std::to_string(i / 2));
}

TEST_F(SerialJobQueueTest, JobsPostedFromManyThreadsNeverOverlap) {
    std::atomic<int> running{0};
    std::atomic<int> most{0};
    std::atomic<int> count{0};
    std::vector<std::thread> posters;
    for (int t = 0; t < 4; ++t) {
        posters.emplace_back([&] {
            for (int i = 0; i < 50; ++i) {
                queue.post([&] {
                    // Counts this job itself, so an overlap would give 2 or more.
                    int now = ++running;
                    most = std::max(most.load(), now);
                    std::this_thread::sleep_for(100us);
                    --running;
                    ++count;
                });
            }
        });
    }
    // All 4 * 50 posts must be made before the pool is joined.
    for (auto& poster : posters) poster.join();
    pool.join();
    EXPECT_EQ(count, 200);
    EXPECT_EQ(most, 1);
}

TEST_F(SerialJobQueueTest, AJobPostedAfterTheQueueRanDryStillRuns) {
    queue.post([this] { record("first"); });
    ASSERT_TRUE(test_support::eventually([this] { return tasks_ended == 1; }));
    queue.post([this] { record("second"); });
    pool.join();
    EXPECT_EQ(done, (std::vector<std::string>{"first", "second"}));
}

}  // namespace
