#include "http_api/periodic_task_queue.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <spdlog/sinks/ostream_sink.h>

#include <array>
#include <sstream>
#include <thread>

#include "test_support/interrupter.h"
#include "test_support/new_process.h"
#include "tools/exit_signals.h"
#include "tools/kv_store.h"

namespace {

using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;

// A clock that only moves when the queue sleeps or a task takes time.
class FakeTime {
  public:
    tools::MonotonicClock clock() {
        return [this] { return now; };
    }
    PeriodicTaskQueue::Sleeper sleeper() {
        return [this](Clock::duration d) {
            sleeps.push_back(std::chrono::duration_cast<std::chrono::milliseconds>(d).count());
            now += d;
        };
    }
    long ms() const { return std::chrono::duration_cast<std::chrono::milliseconds>(now - start).count(); }

    Clock::time_point start = Clock::time_point{} + 1h;
    Clock::time_point now = start;
    std::vector<long> sleeps;
};

struct TaskRun {
    std::string task;
    long at;
    bool operator==(const TaskRun&) const = default;
};

class PeriodicTaskQueueTest : public testing::Test {
  protected:
    void SetUp() override {
        KVStore::instance().set_bool("need_exit", false);
        logger->set_level(spdlog::level::debug);
    }
    // Notes a run; the first run at or after stop_ms stops the queue.
    void record(const std::string& task) {
        runs.push_back({task, time.ms()});
        if (time.ms() >= stop_ms) KVStore::instance().set_bool("need_exit", true);
    }
    std::vector<TaskRun> runs_of(const std::string& task) const {
        std::vector<TaskRun> out;
        for (const auto& run : runs)
            if (run.task == task) out.push_back(run);
        return out;
    }

    FakeTime time;
    std::ostringstream log;
    std::shared_ptr<spdlog::logger> logger = std::make_shared<spdlog::logger>(
        "monitor_thread", std::make_shared<spdlog::sinks::ostream_sink_mt>(log));
    PeriodicTaskQueue queue{logger, time.clock(), time.sleeper()};
    std::vector<TaskRun> runs;
    long stop_ms = 1000000;
};

TEST_F(PeriodicTaskQueueTest, RunsEachTaskOncePerPeriodFromOnePeriodAfterAdding) {
    stop_ms = 2050;
    queue.add([this] { record("monitors"); }, 100, "monitors");
    queue.add([this] { record("hihub"); }, 1000, "hihub");
    queue.run();

    auto monitors = runs_of("monitors");
    ASSERT_EQ(monitors.size(), 21U);
    for (size_t i = 0; i < monitors.size(); ++i) EXPECT_EQ(monitors[i].at, 100 * long(i + 1));
    EXPECT_EQ(runs_of("hihub"), (std::vector<TaskRun>{{"hihub", 1000}, {"hihub", 2000}}));
}

TEST_F(PeriodicTaskQueueTest, AnOverrunIsCaughtUpBackToBackOncePerMissedPeriod) {
    stop_ms = 600;
    bool slow = true;
    queue.add(
        [&] {
            record("monitors");
            if (slow) time.now += 350ms;
            slow = false;
        },
        100, "monitors");
    queue.add([this] { record("ledstrip"); }, 100, "ledstrip");
    queue.run();

    // The monitors' deadlines 200, 300 and 400 passed during the overrun: three runs at once at 450, as
    // many of the LED strip's, and no sleep until the deadlines lie ahead again.
    long at_450 = 0;
    for (const auto& run : runs_of("monitors")) at_450 += run.at == 450;
    EXPECT_EQ(at_450, 3);
    auto led = runs_of("ledstrip");
    EXPECT_GE(led.size(), 4U);
    long led_at_450 = 0;
    for (const auto& run : led) led_at_450 += run.at == 450;
    EXPECT_GE(led_at_450, 3);
    // Slept to the first deadline at 100, then not until the deadlines lay ahead again: 450 to 500.
    ASSERT_GE(time.sleeps.size(), 2U);
    EXPECT_EQ(time.sleeps[0], 100);
    EXPECT_EQ(time.sleeps[1], 50);
}

TEST_F(PeriodicTaskQueueTest, ATaskThatThrowsIsLoggedAndTheScheduleGoesOn) {
    int throws = 0;
    queue.add(
        [&] {
            ++throws;
            throw std::runtime_error("status parse broke");
        },
        100, "monitors");
    queue.add([] { throw 42; }, 100, "odd");
    queue.add([this] { record("hihub"); }, 100, "hihub");
    stop_ms = 500;
    queue.run();
    EXPECT_GE(throws, 4);
    EXPECT_EQ(runs_of("hihub").size(), 5U);
    logger->flush();
    EXPECT_NE(log.str().find("periodic task monitors failed: status parse broke"), std::string::npos)
        << log.str();
    EXPECT_NE(log.str().find("periodic task odd failed: unknown exception"), std::string::npos);
}

TEST_F(PeriodicTaskQueueTest, NeedExitAlreadyTrueRunsNothing) {
    KVStore::instance().set_bool("need_exit", true);
    queue.add([this] { record("monitors"); }, 100);
    queue.run();
    EXPECT_TRUE(runs.empty());
    EXPECT_TRUE(time.sleeps.empty());
}

TEST_F(PeriodicTaskQueueTest, AnEmptyQueueReturnsAtOnce) {
    queue.run();
    EXPECT_TRUE(time.sleeps.empty());
}

// The stop signal's handler and its raised flag are the process's: the case runs in a process of its own.
TEST(PeriodicTaskQueueSignalTest, AStopSignalDuringASleepEndsTheQueueAtItsNextPass) {
    test_support::in_new_process([] {
        constexpr std::array<int, 1> stop{SIGTERM};
        install_exit_signals(stop);
        KVStore::instance().set_bool("need_exit", false);
        auto logger = std::make_shared<spdlog::logger>("monitor_thread");
        PeriodicTaskQueue queue(logger);
        int passes = 0;
        queue.add([&] { ++passes; }, 100);
        Clock::time_point sent;
        std::thread signaller([&sent] {
            // Halfway through the second sleep.
            std::this_thread::sleep_for(150ms);
            sent = Clock::now();
            kill(getpid(), SIGTERM);
        });
        queue.run();
        const auto ended = Clock::now();
        signaller.join();
        // The next pass comes after the rest of the sleep; ten periods are a generous bound.
        EXPECT_LT(ended - sent, 1s);
        EXPECT_GE(passes, 1);
        EXPECT_EQ(KVStore::instance().get_string("need_exit"), "true");
    });
}

TEST(PeriodicTaskQueueSleepTest, SleepsTheWholeDurationOnTheMonotonicClock) {
    auto begin = Clock::now();
    PeriodicTaskQueue::sleep_monotonic(30ms);
    EXPECT_GE(Clock::now() - begin, 30ms);
}

TEST(PeriodicTaskQueueSleepTest, ASleepInterruptedBySignalsSleepsOn) {
    auto begin = Clock::now();
    test_support::Interrupter interrupter;
    const int before = interrupter.sent();
    PeriodicTaskQueue::sleep_monotonic(200ms);
    EXPECT_GE(Clock::now() - begin, 200ms);
    // Signals sent while it slept, however few a loaded machine lets the sender send.
    EXPECT_GE(interrupter.sent() - before, 3);
}

}  // namespace
