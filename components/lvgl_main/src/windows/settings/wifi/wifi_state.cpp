/*
 * Runs the Wi-Fi settings page as a state machine. On each call run_once() turns the switch
 * position, the address and the client scanner into events, and the current state answers by
 * changing cards or moving to another state. Changes to the network are posted as jobs, while
 * entry() updates the widgets at once. The states share wifi_ui, wifi_last_ip and the access point
 * credentials, which must be set before WifiAPModeAP is entered.
 */
#include "lvgl_main/windows/settings/wifi/wifi_state.h"

#include <unistd.h>

#include <utility>

#include "devices/wifi.h"
#include "lvgl_main/i18n/i18n.h"
#include "lvgl_main/windows/settings/wifi/system_wifi_state_backend.h"
#include "tools/fixed_path.h"
#include "tools/safe_write.h"

FSM_INITIAL_STATE(WifiState, WifiDef)

namespace {

constexpr const char* station_config_file = "/etc/kvm/wifi.conf";
constexpr const char* marker_file = "/tmp/wifi_config";

WifiStateSeams seams;
std::string ap_ssid;
std::string ap_password;

void set_hidden(lv_obj_t* obj, bool hidden) {
    if (hidden)
        lv_obj_add_flag(obj, LV_OBJ_FLAG_HIDDEN);
    else
        lv_obj_remove_flag(obj, LV_OBJ_FLAG_HIDDEN);
}

// Errors are of no interest: the file is gone or was never there.
void delete_file(const char* fixed) {
    ::unlink(tools::fixed_path(fixed).c_str());
}

}  // namespace

// The dispatcher

void WifiState::run_once(const WifiUi& ui, std::optional<bool> wlan_ip_present, const std::string& wlan_ip) {
    if (!wifi_fsm_started) {
        // Only the first run keeps the widgets; later ones ignore ui until forget(). Both fields
        // are set before start(), because WifiDef::entry() returns at once while wifi_fsm_started
        // is false.
        wifi_ui = ui;
        wifi_fsm_started = true;
        start();
    }
    const bool switch_on = lv_obj_has_state(wifi_ui.wifi_switch, LV_STATE_CHECKED);
    // An unknown address counts as not connected, and so does the device's own access point
    // address, which could otherwise throw WifiAPModeAP straight into WifiConnected.
    const bool connected = wlan_ip_present.value_or(false) && wlan_ip != ap_address;

    if (backend().is_listening() && backend().has_client()) {
        // Reported once: the watcher ends before the event.
        backend().stop_listening();
        dispatch(EvApClientJoined{});
    }
    if (connected && wlan_ip != wifi_last_ip) {
        // Stored before the event, since WifiConnected reads wifi_last_ip both in its reaction and
        // in entry().
        wifi_last_ip = wlan_ip;
        dispatch(EvIpChanged{});
    }
    if (switch_on)
        dispatch(EvToggleOn{});
    else
        dispatch(EvToggleOff{});
    // Sent on each run, not only on a change: WifiCacheConnecting relies on the repeated
    // EvDisconnected to notice its time limit.
    if (connected)
        dispatch(EvConnected{});
    else
        dispatch(EvDisconnected{});
}

void WifiState::page_exit() {
    if (wifi_fsm_started) dispatch(EvPageExit{});
}

void WifiState::set_ap_credentials(std::string ssid, std::string password) {
    ap_ssid = std::move(ssid);
    ap_password = std::move(password);
}

void WifiState::post_script(const std::string& subcommand) {
    post([&backend = backend(), subcommand] { backend.run_script(subcommand); });
}

void WifiState::set_seams(WifiStateSeams new_seams) {
    seams = std::move(new_seams);
}

void WifiState::forget() {
    // Goes back to the time before the first run, without running the current state's exit(); the
    // next run_once() takes new widgets and starts at WifiDef.
    current_state_ptr = nullptr;
    wifi_fsm_started = false;
    wifi_ui = {};
    wifi_last_ip.clear();
    wifi_cache_connect_ms = 0;
    wifi_clear_marker_on_exit = true;
}

// Shared steps

IWifiStateBackend& WifiState::backend() {
    static SystemWifiStateBackend system;
    return seams.backend != nullptr ? *seams.backend : system;
}

void WifiState::post(WifiStateSeams::Job job) {
    if (seams.post_job)
        seams.post_job(std::move(job));
    else
        wifi::script_jobs().post(std::move(job));
}

std::int64_t WifiState::monotonic_ms() {
    return std::chrono::duration_cast<std::chrono::milliseconds>(seams.clock().time_since_epoch()).count();
}

void WifiState::post_station_stop() {
    post([&backend = backend()] {
        backend.connect_stop();
        backend.ap_stop();
    });
}

void WifiState::post_ap_start() {
    // The credentials are copied into the job, so a later set_ap_credentials() does not reach one
    // already posted. Both links go down before the new access point comes up.
    post([&backend = backend(), ssid = ap_ssid, password = ap_password] {
        backend.ap_stop();
        backend.connect_stop();
        backend.start_ap(ssid, password);
    });
}

void WifiState::post_ap_stop() {
    post([&backend = backend()] { backend.ap_stop(); });
}

void WifiState::switch_off() {
    post_station_stop();
    transit<WifiDisconnected>();
}

// Called when the page closes. WifiDef then waits for the next run_once() to learn whether there
// is a connection.
void WifiState::leave_access_point() {
    post_ap_stop();
    transit<WifiDef>();
}

void WifiState::post_rejoin() {
    post_script("try_previous_wifi");
}

void WifiState::show_cards(std::optional<bool> ip, std::optional<bool> ap, std::optional<bool> web,
                           std::optional<bool> switch_card) {
    const std::pair<lv_obj_t*, std::optional<bool>> cards[] = {{wifi_ui.ip_card, ip},
                                                               {wifi_ui.ap_card, ap},
                                                               {wifi_ui.web_card, web},
                                                               {wifi_ui.switch_card, switch_card}};
    for (const auto& [card, shown] : cards) {
        // An empty optional leaves its card as it is.
        if (shown) set_hidden(card, !*shown);
    }
}

void WifiState::focus(lv_obj_t* card) {
    lv_group_focus_obj(card);
}

void WifiState::set_ip_text(const char* text) {
    lv_label_set_text(wifi_ui.ip_label, text);
}

// The set-up marker holds one blank. It is made only where nothing stands, and a link planted in /tmp is
// replaced, never followed.
void WifiState::create_marker() {
    const auto path = tools::fixed_path(marker_file);
    if (::access(path.c_str(), F_OK) == 0) return;
    (void)tools::safe_write_atomic(path.c_str(), " ", 1, 0644);
}

void WifiState::delete_marker() {
    delete_file(marker_file);
}

// WifiDef

void WifiDef::entry() {
    // There is nothing to draw on until run_once() has stored the widgets.
    if (!wifi_fsm_started) return;
    show_cards(false, false, false, false);
    set_ip_text(i18n_get_text("window.settings.wifi.ip.unknown"));
}

void WifiDef::react(const EvConnected&) {
    transit<WifiConnected>();
}

void WifiDef::react(const EvDisconnected&) {
    transit<WifiDisconnected>();
}

// WifiConnected

void WifiConnected::entry() {
    show_cards(true, false, false, true);
    set_ip_text(wifi_last_ip.c_str());
    // A link can come up with the switch off. Left off, the switch would bring EvToggleOff on the
    // next run and drop the link.
    if (!lv_obj_has_state(wifi_ui.wifi_switch, LV_STATE_CHECKED))
        lv_obj_add_state(wifi_ui.wifi_switch, LV_STATE_CHECKED);
    focus(wifi_ui.ip_card);
}

void WifiConnected::react(const EvToggleOff&) {
    switch_off();
}

void WifiConnected::react(const EvDisconnected&) {
    transit<WifiDisconnected>();
}

void WifiConnected::react(const EvIpChanged&) {
    set_ip_text(wifi_last_ip.c_str());
}

// WifiDisconnected

void WifiDisconnected::entry() {
    show_cards(true, false, false, true);
    set_ip_text(i18n_get_text("window.settings.wifi.ip.unknown"));
    // The reverse case: after a link is lost with the switch on, the next run would bring
    // EvToggleOn and start joining again unasked.
    if (lv_obj_has_state(wifi_ui.wifi_switch, LV_STATE_CHECKED))
        lv_obj_remove_state(wifi_ui.wifi_switch, LV_STATE_CHECKED);
    focus(wifi_ui.ip_card);
    delete_file(station_config_file);
}

// The script is asked inline, not as a job, because its answer picks the next state; the page
// waits meanwhile.
void WifiDisconnected::react(const EvToggleOn&) {
    // Anything but "true", a failed script and one that did not answer in time included, means no
    // network to rejoin.
    if (backend().ask_script("if_previous_wifi") == "true") {
        post_rejoin();
        transit<WifiCacheConnecting>();
    } else {
        transit<WifiAPModeAP>();
    }
}

void WifiDisconnected::react(const EvConnected&) {
    transit<WifiConnected>();
}

// WifiCacheConnecting

void WifiCacheConnecting::entry() {
    show_cards(true, false, false, true);
    set_ip_text(i18n_get_text("window.settings.wifi.ip.connecting"));
    focus(wifi_ui.ip_card);
    wifi_cache_connect_ms = monotonic_ms();
}

void WifiCacheConnecting::react(const EvToggleOff&) {
    switch_off();
}

void WifiCacheConnecting::react(const EvConnected&) {
    transit<WifiConnected>();
}

void WifiCacheConnecting::react(const EvDisconnected&) {
    // With a start at 5000 ms and a limit of L ms, the first EvDisconnected at 5000 + L or later
    // opens the access point.
    if (monotonic_ms() - wifi_cache_connect_ms >= cache_connect_limit_ms) transit<WifiAPModeAP>();
}

// WifiAPModeAP

void WifiAPModeAP::entry() {
    show_cards(false, true, true, true);
    // The access point starts in a job, whereas listening starts at once, so the scanner can be on
    // before the access point is up.
    post_ap_start();
    backend().start_listening();
    focus(wifi_ui.ap_card);
    create_marker();
    wifi_clear_marker_on_exit = true;
}

void WifiAPModeAP::exit() {
    backend().stop_listening();
    if (wifi_clear_marker_on_exit) delete_marker();
}

void WifiAPModeAP::react(const EvToggleOff&) {
    switch_off();
}

void WifiAPModeAP::react(const EvConnected&) {
    transit<WifiConnected>();
}

void WifiAPModeAP::react(const EvApClientJoined&) {
    // Cleared before transit, which runs exit(): the marker then stays in place across the move to
    // WifiAPModeWeb, and that state deletes it on its own exit.
    wifi_clear_marker_on_exit = false;
    transit<WifiAPModeWeb>();
}

void WifiAPModeAP::react(const EvPageExit&) {
    leave_access_point();
}

// WifiAPModeWeb

void WifiAPModeWeb::entry() {
    // The cards stay as WifiAPModeAP left them; only the focus moves.
    focus(wifi_ui.web_card);
    create_marker();
}

void WifiAPModeWeb::exit() {
    delete_marker();
}

void WifiAPModeWeb::react(const EvToggleOff&) {
    switch_off();
}

void WifiAPModeWeb::react(const EvConnected&) {
    transit<WifiConnected>();
}

void WifiAPModeWeb::react(const EvPageExit&) {
    leave_access_point();
}
