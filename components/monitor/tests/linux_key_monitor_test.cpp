/*
 * Plays scripted key timelines into LinuxKeyMonitor and compares the state reported by each update
 * with the script. A rig supplies both the line level and the clock, so seconds of holding pass
 * without any waiting. In the scripts 0 is idle, 1 is pressed and 2 is a long press.
 */
#include "monitor/linux_key_monitor.h"

#include <gtest/gtest.h>

#include "key_timeline.h"

namespace {

using key_timeline::Line;
using key_timeline::Step;

struct Case {
    const char* name;
    std::vector<Step> steps;
};

// Every case presses at 100 ms.
const Case cases[] = {
    {"pressed from the first sample down, idle from the first sample up",
     {{0, Line::up, 0}, {100, Line::down, 1}, {200, Line::down, 1}, {300, Line::up, 0}, {400, Line::up, 0}}},
    {"held exactly the long-press time is still pressed",
     {{0, Line::up, 0}, {100, Line::down, 1}, {3100, Line::down, 1}}},
    {"held just past the long-press time is a long press, released is idle",
     {{0, Line::up, 0},
      {100, Line::down, 1},
      {3101, Line::down, 2},
      {8200, Line::down, 2},
      {8300, Line::up, 0}}},
    {"a failed read changes nothing",
     {{0, Line::up, 0},
      {100, Line::down, 1},
      {200, Line::error, 1},
      {300, Line::up, 0},
      {400, Line::error, 0}}},
    {"samples closer than the period are skipped",
     {{0, Line::up, 0}, {10, Line::down, 0}, {30, Line::down, 1}, {50, Line::up, 1}, {60, Line::up, 0}}},
};

TEST(LinuxKeyMonitor, TimelinesForBothActiveLevels) {
    for (int active : {0, 1}) {
        for (const auto& c : cases) {
            // The clock handed to the monitor points back at the rig, so the rig is declared first
            // and outlives it.
            key_timeline::Rig rig;
            LinuxKeyMonitor monitor(rig.line(), active, rig.clock());
            monitor.set_press_times(3000, 8000);
            // With 30 ms, the sample at 50 ms comes 20 ms after the one taken at 30 ms and is
            // skipped, so the released key still reports 1 until 60 ms.
            monitor.set_poll_period(30);
            EXPECT_EQ(key_timeline::run(rig, monitor, active, c.steps),
                      key_timeline::expected_states(c.steps))
                << "active " << active << ": " << c.name;
        }
    }
}

TEST(LinuxKeyMonitor, DefaultLongPressTimeIsTwoSeconds) {
    key_timeline::Rig rig;
    LinuxKeyMonitor monitor(rig.line(), 1, rig.clock());
    // At 2100 ms the key has been held 2000 ms, which is still a press; at 2131 ms it has been
    // held 2031 ms and counts as long.
    const std::vector<Step> steps = {
        {0, Line::up, 0}, {100, Line::down, 1}, {2100, Line::down, 1}, {2131, Line::down, 2}};
    EXPECT_EQ(key_timeline::run(rig, monitor, 1, steps), key_timeline::expected_states(steps));
}

}  // namespace
