#pragma once

#include <string>

// What the Wi-Fi state machine asks of the Wi-Fi script and the access point's client scanner. The job
// calls run on pool threads, one job at a time; the rest on the UI thread.
class IWifiStateBackend {
  public:
    virtual ~IWifiStateBackend() = default;

    // Steps of the posted jobs; their results are not looked at.
    virtual void ap_stop() = 0;
    virtual void connect_stop() = 0;
    virtual void start_ap(const std::string& ssid, const std::string& password) = 0;
    // The script's subcommand, its output dropped.
    virtual void run_script(const std::string& subcommand) = 0;

    // The script's trimmed answer to a question asked from the UI thread; empty when the script fails or
    // has not answered within the time limit.
    virtual std::string ask_script(const std::string& subcommand) = 0;

    virtual void start_listening() = 0;
    virtual void stop_listening() = 0;
    virtual bool is_listening() = 0;
    virtual bool has_client() = 0;
};
