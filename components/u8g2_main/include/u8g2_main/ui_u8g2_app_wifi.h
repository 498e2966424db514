#pragma once

#include <any>
#include <cstdint>
#include <expected>
#include <future>
#include <memory>
#include <nlohmann/json.hpp>
#include <shared_mutex>
#include <string>
#include <string_view>

#include "http_api/ihttp_handler.h"
#include "monitor/ikey_status_obs.h"
#include "tools/logger.h"
#include "u8g2.h"
#include "u8g2_main/ioled_wifi_backend.h"
#include "ui_app/guarded_state.h"
#include "ui_app/iui_app.h"

// The OLED UI's Wi-Fi set-up, driven once per frame by the OLED app on the UI thread.
//
// With "u8g2_wifi_mode" "ap" (the OLED app's Wi-Fi pages) it starts an access point with fresh
// credentials, shows a QR code to join it, then one of the set-up web page's address, and answers 342286
// when the station has an address or the key is held long. Otherwise ("listen") it applies the network
// name and password a client posted to its "wifi" endpoint and keeps the endpoint's "connected" current.
//
// "/tmp/ap.pass" holds the access point's password (owner-only) while the set-up runs; "/tmp/wifi_config"
// exists from the access point's start until the set-up ends.
class UIU8G2AppWifi : public IUIApp, public ILogger, public IHttpHandler, public IKeyStatusObs {
  public:
    enum WifiMode {
        INIT = 0,
        START_AP = 1,
        DRAW_PAGE1 = 2,
        DRAW_PAGE2 = 3,
        DRAW_PAGE1_2 = 4,
        DRAW_PAGE2_2 = 5,
        STOP_AP = 6,
        START_CONN = 7,
        DEINIT = 8,
    };

    // The pointers lead into the OLED app, which outlives the sub-app's use of them.
    struct InitReso {
        std::any* display = nullptr;  // the u8g2 object
        std::shared_ptr<ILogger> logger;
        GuardedBasicStatus* status = nullptr;  // must not be null
    };

    static std::string_view mode_name(int mode);

    explicit UIU8G2AppWifi(IOledWifiBackend& backend = system_oled_wifi_backend());
    // Waits for an access-point start still running.
    ~UIU8G2AppWifi() override;

    bool probe() override;
    bool init(std::any reso) override;
    // One step: -1 before init or without a u8g2 object, 342286 when the set-up ends, else 0.
    int run() override;

    void on_key_status(KeyState state) override;

    // The sub-app logs through the OLED app's logger.
    void init(const std::string& level, const std::string& type, const std::string& file) override;
    std::shared_ptr<spdlog::logger> get_logger() override;

    // {"connected": whether the station has an address}; the posted name and password are never shown.
    nlohmann::json get() override;
    // Takes "ssid" and "passwd" (strings); "connected" may not be set.
    std::expected<void, std::string> set(const nlohmann::json& request) override;
    std::string name() override;

    int current_mode() const { return mode; }

  private:
    static nlohmann::json initial_state();

    void listen_step(const nlohmann::json& copied);
    bool step_page_machine(u8g2_t* u8g2, KeyState key);
    void change_mode(int next);
    void enter_set_up();
    void poll_ap_task();
    bool page_key(KeyState key, int short_press_mode);
    bool station_has_address();
    void leave_set_up();

    int draw_page0(u8g2_t* u8g2);
    int draw_page1(u8g2_t* u8g2, const std::string& ap_ssid, const std::string& ap_password);
    int draw_page2(u8g2_t* u8g2, const std::string& ap_password);

    bool initialised = false;
    int mode = INIT;
    std::shared_ptr<ILogger> logger;
    std::any* display = nullptr;
    std::string ssid;
    std::string password;
    GuardedBasicStatus* status = nullptr;
    std::shared_mutex key_lock;
    KeyState key_state = 0;
    std::shared_mutex state_lock;
    nlohmann::json state;
    bool press_seen = false;
    uint8_t spinner_phase = 0;
    std::future<std::expected<void, std::string>> ap_task;
    // A long press during the access point's start: the set-up ends once the start has finished.
    bool leave_requested = false;

    IOledWifiBackend& backend_;
};
