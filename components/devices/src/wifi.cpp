/*
 * Drives the Wi-Fi setup through the subcommands of one shell script and mostly judges the outcome
 * by printed text. Starting and stopping the access point is tried up to three times, and
 * connecting first takes down the access point and any earlier connection. An empty answer can
 * mean either that the script printed nothing or that it could not be run.
 */
#include "devices/wifi.h"

#include <fmt/format.h>

#include "devices/devices_logger.h"
#include "tools/command.h"
#include "tools/fixed_path.h"
#include "tools/location_prefix.h"
#include "tools/strings.h"

namespace wifi {
namespace {

constexpr int attempts = 3;
constexpr const char* retry_failed = "Retry failed";

std::string trimmed(const std::string& text) {
    return std::string(trim(text));
}

}  // namespace

namespace detail {

// Without a limit the wait ends when the script itself exits, even if a process it started still
// holds the output; with one, the caller gets an empty string when the run does not finish in
// time.
std::string run_script(const std::vector<std::string>& arguments,
                       std::optional<std::chrono::milliseconds> time_limit) {
    std::vector<std::string> argv;
    argv.reserve(arguments.size() + 1);
    argv.push_back(tools::fixed_path("/corvane/scripts/wifi.sh"));
    argv.insert(argv.end(), arguments.begin(), arguments.end());
    auto output =
        time_limit ? run_program_within(argv, *time_limit) : run_program(argv, ReadUntil::child_exit);
    // Only the subcommand: the other arguments may be an SSID and a password.
    if (!output) {
        devices_log()->debug("{} wifi.sh {} could not be run{}", function_prefix(),
                             arguments.empty() ? "" : arguments.front(),
                             time_limit ? fmt::format(" within {} ms", time_limit->count()) : "");
    }
    return output.value_or("");
}

}  // namespace detail

tools::SerialJobQueue& script_jobs() {
    // Built at the first call and shared by later callers, so their jobs go through one queue.
    static tools::SerialJobQueue queue(tools::worker_pool_executor());
    return queue;
}

std::string interface() {
    return trimmed(run_script("interface"));
}

std::string ap_ip() {
    return trimmed(run_script("ap_ip"));
}

bool ip_exists() {
    return trimmed(run_script("ip_exists")) == "true";
}

bool ap_has_device(std::optional<std::chrono::milliseconds> time_limit) {
    return trimmed(detail::run_script({"ap_has_device"}, time_limit)) == "true";
}

void connect_stop() {
    run_script("connect_stop");
}

std::expected<void, std::string> ap_stop() {
    for (int attempt = 0; attempt < attempts; ++attempt) {
        // Success is recognised by the script printing something; an empty answer uses up one of
        // the attempts.
        if (!run_script("ap_stop").empty()) return {};
    }
    devices_log()->warn("{} access point did not stop", function_prefix());
    return std::unexpected(std::string(retry_failed));
}

std::string ap_start(const std::string& ssid, const std::string& password) {
    return run_script("ap_start", ssid, password);
}

std::string hostapd_ping() {
    return run_program({"hostapd_cli", "-i", "wlan0", "ping"}).value_or("");
}

std::expected<void, std::string> start_ap(const std::string& ssid, const std::string& password) {
    for (int attempt = 0; attempt < attempts; ++attempt) {
        ap_start(ssid, password);
        // A running hostapd answers PONG, which contains ON. The start script's own output is not
        // used, so only the daemon's reply decides.
        if (hostapd_ping().find("ON") != std::string::npos) return {};
    }
    devices_log()->warn("{} access point did not start", function_prefix());
    return std::unexpected(std::string(retry_failed));
}

std::string connect_start(const std::string& ssid, const std::string& password) {
    return run_script("connect_start", ssid, password);
}

std::expected<void, std::string> connect(const std::string& ssid, const std::string& password) {
    run_script("ap_stop");
    run_script("connect_stop");
    connect_start(ssid, password);
    return {};
}

}  // namespace wifi
