#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>

#include "lvgl.h"
#include "lvgl_main/windows/settings/wifi/iwifi_state_backend.h"
#include "tinyfsm.hpp"
#include "tools/clock.h"

// The Wi-Fi page's state machine: the station connected (its address shown) or not, rejoining the network
// used before, or the appliance's own access point with the two set-up cards. It runs on the UI thread,
// once a second while the page is shown; the Wi-Fi script's slow work is posted as jobs that run one at a
// time in the order posted, and the machine never waits for them.

struct EvToggleOn : tinyfsm::Event {};
struct EvToggleOff : tinyfsm::Event {};
struct EvConnected : tinyfsm::Event {};
struct EvDisconnected : tinyfsm::Event {};
struct EvIpChanged : tinyfsm::Event {};
struct EvApClientJoined : tinyfsm::Event {};
struct EvPageExit : tinyfsm::Event {};

// The Wi-Fi page's widgets that the machine shows, hides and fills.
struct WifiUi {
    lv_obj_t* ip_card = nullptr;
    lv_obj_t* ip_label = nullptr;
    lv_obj_t* wifi_switch = nullptr;
    lv_obj_t* switch_card = nullptr;
    lv_obj_t* ap_card = nullptr;
    lv_obj_t* web_card = nullptr;
};

// Where the machine's work goes; the appliance's unless a test sets its own.
struct WifiStateSeams {
    using Job = std::function<void()>;

    // The Wi-Fi script and the client scanner: SystemWifiStateBackend when null.
    IWifiStateBackend* backend = nullptr;
    // Runs jobs one at a time in the order posted: wifi::script_jobs() when empty.
    std::function<void(Job)> post_job;
    // The 8 s of the rejoin attempt are timed on it.
    tools::MonotonicClock clock = tools::steady_clock();
};

class WifiState : public tinyfsm::Fsm<WifiState> {
  public:
    // The access point's own address, which never counts as a station address.
    static constexpr const char* ap_address = "192.168.12.1";
    // How long a rejoin of the previous network may take before the access point starts.
    static constexpr std::int64_t cache_connect_limit_ms = 8000;

    virtual ~WifiState() = default;

    void react(const tinyfsm::Event&) {}
    virtual void react(const EvToggleOn&) {}
    virtual void react(const EvToggleOff&) {}
    virtual void react(const EvConnected&) {}
    virtual void react(const EvDisconnected&) {}
    virtual void react(const EvIpChanged&) {}
    virtual void react(const EvApClientJoined&) {}
    virtual void react(const EvPageExit&) {}
    virtual void entry() {}
    virtual void exit() {}

    // One run of the machine, every second while the page is shown: starts it on the first run with the
    // page's widgets, then sends the run's events. wlan_ip_present and wlan_ip are the status copy's.
    static void run_once(const WifiUi& ui, std::optional<bool> wlan_ip_present, const std::string& wlan_ip);
    // The page's back button: EvPageExit once the machine has started.
    static void page_exit();
    // The access point's name and password, drawn by the page when it is built; the jobs take copies.
    static void set_ap_credentials(std::string ssid, std::string password);
    // Posts a Wi-Fi script subcommand ("check_previous_wifi", "reset") behind the machine's jobs.
    static void post_script(const std::string& subcommand);

    static void set_seams(WifiStateSeams seams);
    // Forgets the widgets, the state and the machine's memory, so that a new page starts it afresh; the
    // seams and credentials stay. Nothing is stopped.
    static void forget();

    // The shared state of all states.
    static inline bool wifi_fsm_started = false;
    static inline WifiUi wifi_ui;
    static inline std::string wifi_last_ip;
    // Monotonic milliseconds at the entry of WifiCacheConnecting.
    static inline std::int64_t wifi_cache_connect_ms = 0;
    static inline bool wifi_clear_marker_on_exit = true;

  protected:
    static IWifiStateBackend& backend();
    static void post(WifiStateSeams::Job job);
    static std::int64_t monotonic_ms();
    static void post_station_stop();
    static void post_ap_start();
    static void post_ap_stop();
    static void post_rejoin();
    // The switch turned off: the station and the access point stop, and the machine is disconnected.
    void switch_off();
    // The page left while the access point runs: it stops, and the next visit starts from WifiDef.
    void leave_access_point();
    // Shows the cards given true, hides those given false, leaves the others.
    static void show_cards(std::optional<bool> ip, std::optional<bool> ap, std::optional<bool> web,
                           std::optional<bool> switch_card);
    static void focus(lv_obj_t* card);
    static void set_ip_text(const char* text);
    static void create_marker();
    static void delete_marker();
};

class WifiDef : public WifiState {
  public:
    using WifiState::react;
    void entry() override;
    void react(const EvConnected&) override;
    void react(const EvDisconnected&) override;
};

class WifiConnected : public WifiState {
  public:
    using WifiState::react;
    void entry() override;
    void react(const EvToggleOff&) override;
    void react(const EvDisconnected&) override;
    void react(const EvIpChanged&) override;
};

class WifiDisconnected : public WifiState {
  public:
    using WifiState::react;
    void entry() override;
    void react(const EvToggleOn&) override;
    void react(const EvConnected&) override;
};

class WifiCacheConnecting : public WifiState {
  public:
    using WifiState::react;
    void entry() override;
    void react(const EvToggleOff&) override;
    void react(const EvConnected&) override;
    void react(const EvDisconnected&) override;
};

class WifiAPModeAP : public WifiState {
  public:
    using WifiState::react;
    void entry() override;
    void exit() override;
    void react(const EvToggleOff&) override;
    void react(const EvConnected&) override;
    void react(const EvApClientJoined&) override;
    void react(const EvPageExit&) override;
};

class WifiAPModeWeb : public WifiState {
  public:
    using WifiState::react;
    void entry() override;
    void exit() override;
    void react(const EvToggleOff&) override;
    void react(const EvConnected&) override;
    void react(const EvPageExit&) override;
};
