#pragma once

#include <chrono>
#include <string>

#include "lvgl_main/windows/settings/wifi/iwifi_state_backend.h"

// The appliance's: the Wi-Fi script and ClientScanner::instance().
class SystemWifiStateBackend : public IWifiStateBackend {
  public:
    // How long the UI thread waits for a question to the script.
    static constexpr std::chrono::milliseconds ask_time_limit{3000};

    void ap_stop() override;
    void connect_stop() override;
    void start_ap(const std::string& ssid, const std::string& password) override;
    void run_script(const std::string& subcommand) override;
    std::string ask_script(const std::string& subcommand) override;
    void start_listening() override;
    void stop_listening() override;
    bool is_listening() override;
    bool has_client() override;
};
