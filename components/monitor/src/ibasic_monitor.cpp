/*
 * Runs one refresh of the status record in a fixed order and then hands it to the registered
 * observers.
 */
#include "monitor/ibasic_monitor.h"

#include "monitor/basic_monitor_error.h"

std::error_code IBasicMonitor::update() {
    if (!check_server_type()) return {};
    refresh_usb_gadget();
    refresh_hdmi();
    refresh_ip_addresses();
    refresh_resolution();
    // Must precede the frame rate and the quality, which DefaultBasicMonitor derives from the
    // stream type.
    refresh_stream_type();
    refresh_fps();
    refresh_quality();
    refresh_bitrate();
    refresh_delay();
    refresh_cpu_load();
    refresh_tx_rate();
    refresh_rx_rate();
    return notify();
}

std::error_code IBasicMonitor::add_observer(const std::string& name,
                                            std::shared_ptr<ISysBasicStatusObs> observer) {
    if (!observer) return BasicMonitorError::invalid;
    // A name already taken keeps its present observer.
    if (!observers_.try_emplace(name, std::move(observer)).second) return BasicMonitorError::exists;
    return {};
}

std::error_code IBasicMonitor::remove_observer(const std::string& name) {
    if (observers_.erase(name) == 0) return BasicMonitorError::not_found;
    return {};
}

std::error_code IBasicMonitor::notify() {
    // No null check is needed, since add_observer refuses null pointers.
    for (const auto& [name, observer] : observers_) observer->on_basic_status(status_);
    return {};
}
