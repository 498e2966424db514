#pragma once

#include <memory>

#include "monitor/ikey_monitor.h"
#include "tools/clock.h"

// The settings indev.key.* that choose and set up lumeno's one key monitor.
struct KeyMonitorSettings {
    int version;    // 1 LinuxKeyMonitor, 2 LinuxKeyMonitor2, any other LinuxKeyMonitor3
    int chip;       // /dev/gpiochip<chip>
    int line;       // line offset on that chip
    int active;     // the level of a pressed key
    int lpt_ms;     // long-press time
    int llpt_ms;    // long-long-press time
    int period_ms;  // minimum time between two samples
};

// The monitor for the version, with its press times and sample period set.
std::shared_ptr<IKeyMonitor> make_key_monitor(const KeyMonitorSettings& settings,
                                              tools::MonotonicClock clock = tools::steady_clock());
