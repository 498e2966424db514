/*
 * Runs one table of scripted key timelines against two monitor implementations that report a short
 * press only once the key is released. In the scripts 0 is idle, 1 a short press, 2 a long press
 * and 3 a long-long press. Each combination of implementation, active level and timeline gets its
 * own rig and monitor, so no press state carries over. The last two tests pin down where the
 * implementations differ: an active level above 1.
 */
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>

#include "key_timeline.h"
#include "monitor/linux_key_monitor2.h"
#include "monitor/linux_key_monitor3.h"

namespace {

using key_timeline::Line;
using key_timeline::Step;

struct Case {
    const char* name;
    // Each step is one update, so a skipped sample or a failed read still needs an expected state:
    // the one that was reported before it.
    std::vector<Step> steps;
};

// Times count from the start; every case presses at 100 ms, so a sample at t has held the key t - 100 ms.
const Case cases[] = {
    {"released just before the long-press time is a short press",
     {{0, Line::up, 0}, {100, Line::down, 0}, {3099, Line::up, 1}, {3298, Line::up, 1}, {3299, Line::up, 0}}},
    {"released at the long-press time is no press",
     {{0, Line::up, 0}, {100, Line::down, 0}, {3100, Line::up, 0}, {3200, Line::up, 0}}},
    {"held exactly the long-press time stays idle",
     {{0, Line::up, 0}, {100, Line::down, 0}, {3100, Line::down, 0}}},
    {"held just past the long-press time is a long press",
     {{0, Line::up, 0}, {100, Line::down, 0}, {3101, Line::down, 2}}},
    {"held exactly the long-long-press time is still a long press",
     {{0, Line::up, 0}, {100, Line::down, 0}, {8100, Line::down, 2}}},
    {"held just past the long-long-press time is a long-long press",
     {{0, Line::up, 0}, {100, Line::down, 0}, {8101, Line::down, 3}}},
    {"a long press is kept for the release sample, then idle",
     {{0, Line::up, 0},
      {100, Line::down, 0},
      {3200, Line::down, 2},
      {3300, Line::up, 2},
      {3400, Line::up, 0}}},
    {"ten seconds held",
     {{0, Line::up, 0},
      {100, Line::down, 0},
      {3000, Line::down, 0},
      {3200, Line::down, 2},
      {8000, Line::down, 2},
      {8200, Line::down, 3},
      {10100, Line::down, 3},
      {10200, Line::up, 3},
      {10300, Line::up, 0}}},
    {"a 150 ms tap shows a short press for 200 ms",
     {{0, Line::up, 0},
      {100, Line::down, 0},
      {200, Line::down, 0},
      {250, Line::up, 1},
      {300, Line::up, 1},
      {449, Line::up, 1},
      {450, Line::up, 0}}},
    {"a press during the short-press hold is seen when the hold ends",
     {{0, Line::up, 0},
      {100, Line::down, 0},
      {200, Line::up, 1},
      {300, Line::down, 1},
      {400, Line::down, 0}}},
    {"samples closer than the period are skipped",
     {{0, Line::up, 0},
      {100, Line::down, 0},
      {3090, Line::down, 0},
      {3110, Line::down, 0},
      {3120, Line::down, 2}}},
    {"a failed read changes nothing",
     {{0, Line::up, 0},
      {100, Line::down, 0},
      {3200, Line::error, 0},
      {3300, Line::down, 2},
      {3400, Line::error, 2}}},
};

using Make = std::function<std::unique_ptr<IKeyMonitor>(GpioLineResult, int, tools::MonotonicClock)>;

// A named factory, which lets the same loop build either implementation behind IKeyMonitor.
struct Version {
    const char* name;
    Make make;
};

const Version versions[] = {
    {"LinuxKeyMonitor2",
     [](GpioLineResult line, int active, tools::MonotonicClock clock) -> std::unique_ptr<IKeyMonitor> {
         // The line result is built from a unique_ptr, so it is moved on to the monitor, which
         // then has the line to itself.
         return std::make_unique<LinuxKeyMonitor2>(std::move(line), active, std::move(clock));
     }},
    {"LinuxKeyMonitor3",
     [](GpioLineResult line, int active, tools::MonotonicClock clock) -> std::unique_ptr<IKeyMonitor> {
         return std::make_unique<LinuxKeyMonitor3>(std::move(line), active, std::move(clock));
     }},
};

TEST(ShortPressKeyMonitor, TimelinesForBothActiveLevels) {
    for (const auto& version : versions) {
        for (int active : {0, 1}) {
            for (const auto& c : cases) {
                // The clock keeps a pointer to this rig, so the rig must be declared before the
                // monitor and outlive it.
                key_timeline::Rig rig;
                auto monitor = version.make(rig.line(), active, rig.clock());
                // Both limits are exclusive: held 3000 ms is not yet long and 3001 ms is, held
                // 8000 ms is still long and 8001 ms is long-long.
                monitor->set_press_times(3000, 8000);
                // The skipping case depends on this period: 3110 ms is only 20 ms after the sample
                // at 3090 ms, so the long press shows at 3120 ms, 30 ms after it.
                monitor->set_poll_period(30);
                EXPECT_EQ(key_timeline::run(rig, *monitor, active, c.steps),
                          key_timeline::expected_states(c.steps))
                    << version.name << ", active " << active << ": " << c.name;
            }
        }
    }
}

TEST(ShortPressKeyMonitor, VersionTwoTakesAnyPositiveActiveLevelAsHigh) {
    key_timeline::Rig rig;
    LinuxKeyMonitor2 monitor(rig.line(), 5, rig.clock());
    monitor.set_press_times(3000, 8000);
    const std::vector<Step> steps = {{0, Line::up, 0}, {100, Line::down, 0}, {300, Line::up, 1}};
    // The script is played with active level 1, so a pressed key puts 1 on the line while the
    // monitor was built with 5. The short press at 300 ms shows that it took 5 to mean high.
    EXPECT_EQ(key_timeline::run(rig, monitor, 1, steps), key_timeline::expected_states(steps));
}

TEST(ShortPressKeyMonitor, VersionThreeNeverPressesForAnActiveLevelBeyondOne) {
    key_timeline::Rig rig;
    LinuxKeyMonitor3 monitor(rig.line(), 5, rig.clock());
    monitor.set_press_times(3000, 8000);
    // The line is 1 for the first 9 seconds, longer than the long-long limit, and then 0. Neither
    // level may count as pressed or as a release, so the state has to stay 0 at every sample.
    for (int64_t t = 0; t < 12000; t += 100) {
        rig.now += std::chrono::milliseconds(100);
        *rig.level = t < 9000 ? 1 : 0;
        // No observer is needed here, because the state is read directly after each update.
        monitor.update();
        ASSERT_EQ(monitor.state(), 0) << t;
    }
}

}  // namespace
