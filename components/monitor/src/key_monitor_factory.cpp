/*
 * Builds the key monitor for the configured version and then sets its press times and sample
 * period through the common interface. A line that cannot be opened does not stop this: the
 * monitor is still returned and tells the failure through line_error().
 */
#include "monitor/key_monitor_factory.h"

#include "monitor/linux_key_monitor.h"
#include "monitor/linux_key_monitor2.h"
#include "monitor/linux_key_monitor3.h"

std::shared_ptr<IKeyMonitor> make_key_monitor(const KeyMonitorSettings& settings,
                                              tools::MonotonicClock clock) {
    std::shared_ptr<IKeyMonitor> monitor;
    switch (settings.version) {
        case 1:
            monitor = std::make_shared<LinuxKeyMonitor>(settings.chip, settings.line, settings.active,
                                                        std::move(clock));
            break;
        case 2:
            monitor = std::make_shared<LinuxKeyMonitor2>(settings.chip, settings.line, settings.active,
                                                         std::move(clock));
            break;
        // Versions such as 0 or 7 end up here too, so the result is never null.
        default:
            monitor = std::make_shared<LinuxKeyMonitor3>(settings.chip, settings.line, settings.active,
                                                         std::move(clock));
            break;
    }
    monitor->set_press_times(settings.lpt_ms, settings.llpt_ms);
    monitor->set_poll_period(settings.period_ms);
    return monitor;
}
