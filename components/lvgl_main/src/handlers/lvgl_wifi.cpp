/*
 * Takes Wi-Fi credentials as JSON and starts a connection with them. set merges the request into
 * the guarded state, copies the credentials out, attempts the connection and then resets the
 * state.
 */
#include "lvgl_main/handlers/lvgl_wifi.h"

#include <mutex>

#include "devices/wifi.h"
#include "tools/kv_store.h"
#include "ui_app/merge_existing.h"

LvglWifi::LvglWifi() : state(initial_state()) {}

nlohmann::json LvglWifi::initial_state() {
    return {{"ssid", ""}, {"passwd", ""}};
}

// Answers JSON null when the state has no "connected" entry.
nlohmann::json LvglWifi::get() {
    std::shared_lock guard(lock);
    return state.value("connected", nlohmann::json());
}

std::expected<void, std::string> LvglWifi::set(const nlohmann::json& request) {
    if (wifi::interface().empty()) return std::unexpected("No WIFI device.");
    if (request.is_object() && request.contains("connected"))
        return std::unexpected("Do not allow modification of the connected field.");
    if (!request.is_object()) return std::unexpected("Input type error: not a json object");
    std::string ssid;
    std::string password;
    {
        // The lock covers just the merge and the copies, so get is not held up while the
        // connection is attempted.
        std::unique_lock guard(lock);
        merge_existing(state, request);
        ssid = state["ssid"].get<std::string>();
        password = state["passwd"].get<std::string>();
    }
    // Without an ssid the call succeeds but connects to nothing, and the merged state is kept.
    if (ssid.empty()) return {};
    // The outcome shows in the device status; the attempt itself is not reported.
    (void)wifi::ap_stop();
    wifi::connect_stop();
    (void)wifi::connect(ssid, password);
    {
        std::unique_lock guard(lock);
        // Resetting the state also removes the password once it has been used.
        state = initial_state();
    }
    KVStore::instance().set_bool("wifi_con_from_web", true);
    return {};
}

std::string LvglWifi::name() {
    return "wifi";
}
