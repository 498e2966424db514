/*
 * Tests what IKeyMonitor does for its derived classes: update polls, then passes the current state
 * to the registered observers. A derived monitor with a state set by hand replaces the hardware,
 * and observers write to a shared log that shows both order and state.
 */
#include "monitor/ikey_monitor.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "monitor/key_monitor_error.h"

namespace {

// poll only counts its calls and leaves state_ alone, so a reported state is either the initial
// one or the one given to set.
class ScriptedMonitor : public IKeyMonitor {
  public:
    void set_press_times(int, int) override {}
    void set_poll_period(int) override {}
    void poll() override { ++polls; }
    void set(KeyState state) { state_ = state; }
    int polls = 0;
};

struct NamedObserver : IKeyStatusObs {
    NamedObserver(std::string observer_name, std::vector<std::string>& log)
        : name(std::move(observer_name)), calls(log) {}
    void on_key_status(KeyState state) override { calls.push_back(name + "=" + std::to_string(state)); }
    std::string name;
    std::vector<std::string>& calls;
};

TEST(IKeyMonitor, UpdatePollsThenNotifiesEveryObserverInNameOrderEveryTime) {
    std::vector<std::string> calls;
    ScriptedMonitor monitor;
    EXPECT_FALSE(monitor.add_observer("wifi", std::make_shared<NamedObserver>("wifi", calls)));
    EXPECT_FALSE(monitor.add_observer("u8g2app", std::make_shared<NamedObserver>("u8g2app", calls)));

    EXPECT_FALSE(monitor.update());
    monitor.set(2);
    EXPECT_FALSE(monitor.update());
    EXPECT_FALSE(monitor.update());
    EXPECT_EQ(monitor.polls, 3);
    // State 2 appears twice for each observer, since an unchanged state is reported again. "wifi"
    // was added first but comes second, by name.
    EXPECT_EQ(calls, (std::vector<std::string>{"u8g2app=0", "wifi=0", "u8g2app=2", "wifi=2", "u8g2app=2",
                                               "wifi=2"}));
}

TEST(IKeyMonitor, RegistryRefusesTakenNamesAbsentNamesAndEmptyObservers) {
    std::vector<std::string> calls;
    ScriptedMonitor monitor;
    EXPECT_FALSE(monitor.add_observer("wifi", std::make_shared<NamedObserver>("first", calls)));
    EXPECT_EQ(monitor.add_observer("wifi", std::make_shared<NamedObserver>("second", calls)),
              KeyMonitorError::exists);
    EXPECT_EQ(monitor.add_observer("empty", nullptr), KeyMonitorError::invalid);
    EXPECT_EQ(monitor.remove_observer("u8g2app"), KeyMonitorError::not_found);
    monitor.notify();
    EXPECT_EQ(calls, std::vector<std::string>{"first=0"});

    EXPECT_FALSE(monitor.remove_observer("wifi"));
    monitor.notify();
    // Still the one entry from before the removal, so the removed observer was not called.
    EXPECT_EQ(calls.size(), 1u);
}

}  // namespace
