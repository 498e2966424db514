/*
 * Passes each call on to the wifi functions or to the shared ClientScanner instance and keeps no
 * state of its own.
 */
#include "lvgl_main/windows/settings/wifi/system_wifi_state_backend.h"

#include "devices/client_scanner.h"
#include "devices/wifi.h"
#include "tools/strings.h"

void SystemWifiStateBackend::ap_stop() {
    (void)wifi::ap_stop();
}

void SystemWifiStateBackend::connect_stop() {
    wifi::connect_stop();
}

void SystemWifiStateBackend::start_ap(const std::string& ssid, const std::string& password) {
    (void)wifi::start_ap(ssid, password);
}

void SystemWifiStateBackend::run_script(const std::string& subcommand) {
    wifi::run_script(subcommand);
}

std::string SystemWifiStateBackend::ask_script(const std::string& subcommand) {
    // The reply is trimmed so that "true" with a line end still equals "true" for the caller. It
    // becomes a string within this one expression, while the script output still exists.
    return std::string(trim(wifi::run_script_within(ask_time_limit, subcommand)));
}

void SystemWifiStateBackend::start_listening() {
    ClientScanner::instance().start_listening();
}

void SystemWifiStateBackend::stop_listening() {
    ClientScanner::instance().stop_listening();
}

bool SystemWifiStateBackend::is_listening() {
    return ClientScanner::instance().is_listening();
}

bool SystemWifiStateBackend::has_client() {
    return ClientScanner::instance().has_client();
}
