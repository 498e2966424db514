#pragma once

#include <chrono>
#include <expected>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "tools/serial_job_queue.h"

// Station and access-point control through the appliance's Wi-Fi script "/corvane/scripts/wifi.sh" and
// the access-point daemon's control tool. All calls are synchronous and may run on any thread; the slow
// ones (start_ap, connect, ap_stop) belong on worker threads. An SSID or password reaches the script only
// as one program argument, never through a shell, and is never logged.
namespace wifi {

namespace detail {
std::string run_script(const std::vector<std::string>& arguments,
                       std::optional<std::chrono::milliseconds> time_limit = std::nullopt);
}

// The script's whole standard output for the subcommand and arguments, each one program argument; empty
// when the script cannot be started or waited for. Reading ends when the script has exited, so a daemon
// it starts with the output inherited does not hold the caller. The exit status is not examined.
template <class... Arguments>
std::string run_script(std::string_view subcommand, const Arguments&... arguments) {
    return detail::run_script({std::string(subcommand), std::string(arguments)...});
}

// As run_script, for callers that must not hang (the UI thread): a script still running after time_limit
// is killed with what it started, and the answer is empty.
template <class... Arguments>
std::string run_script_within(std::chrono::milliseconds time_limit, std::string_view subcommand,
                              const Arguments&... arguments) {
    return detail::run_script({std::string(subcommand), std::string(arguments)...}, time_limit);
}

// The one queue of the Wi-Fi script jobs on worker_pool(): they run one at a time in the order posted,
// so that a stop never overtakes the start posted before it.
tools::SerialJobQueue& script_jobs();

// The Wi-Fi interface's name; empty when there is none.
std::string interface();
// The access point's own address.
std::string ap_ip();
// Whether the station has an address.
bool ip_exists();
// Whether a device has joined the access point; false when the script has not answered within
// time_limit, if one is given.
bool ap_has_device(std::optional<std::chrono::milliseconds> time_limit = std::nullopt);

void connect_stop();
// Up to three runs of "ap_stop", until one prints something; else "Retry failed".
std::expected<void, std::string> ap_stop();
// The output of "ap_start" with the two arguments.
std::string ap_start(const std::string& ssid, const std::string& password);
// The output of "hostapd_cli" "-i" "wlan0" "ping".
std::string hostapd_ping();
// Up to three attempts of ap_start followed by hostapd_ping, until the ping answers with "ON" in it (the
// daemon's "PONG"); else "Retry failed".
std::expected<void, std::string> start_ap(const std::string& ssid, const std::string& password);
// The output of "connect_start" with the two arguments.
std::string connect_start(const std::string& ssid, const std::string& password);
// Stops the access point (one run) and any station connection, then connects. Always succeeds: the
// outcome shows in ip_exists and the addresses.
std::expected<void, std::string> connect(const std::string& ssid, const std::string& password);

}  // namespace wifi
