/*
 * Drives a key monitor: each update polls the line and then tells the observers the current state,
 * even when it has not changed or no sample was due.
 */
#include "monitor/ikey_monitor.h"

#include "monitor/key_monitor_error.h"

std::error_code IKeyMonitor::update() {
    poll();
    return notify();
}

std::error_code IKeyMonitor::add_observer(const std::string& name, std::shared_ptr<IKeyStatusObs> observer) {
    if (!observer) return KeyMonitorError::invalid;
    // A second observer under the same name is refused and the first stays.
    if (!observers_.try_emplace(name, std::move(observer)).second) return KeyMonitorError::exists;
    return {};
}

std::error_code IKeyMonitor::remove_observer(const std::string& name) {
    if (observers_.erase(name) == 0) return KeyMonitorError::not_found;
    return {};
}

std::error_code IKeyMonitor::notify() {
    for (const auto& [name, observer] : observers_) observer->on_key_status(state_);
    return {};
}
