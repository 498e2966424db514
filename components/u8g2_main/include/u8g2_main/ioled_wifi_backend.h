#pragma once

#include <expected>
#include <string>
#include <utility>

// What the OLED's Wi-Fi set-up asks of the Wi-Fi scripts and the access point's client scanner. start_ap
// runs on a thread of its own, the rest on the UI thread (or, before the sub-app starts, an HTTP thread).
class IOledWifiBackend {
  public:
    virtual ~IOledWifiBackend() = default;

    // The access point's new SSID and password.
    virtual std::pair<std::string, std::string> make_ap_credentials() = 0;
    virtual std::expected<void, std::string> start_ap(const std::string& ssid,
                                                      const std::string& password) = 0;
    virtual std::expected<void, std::string> ap_stop() = 0;
    // The access point's own address.
    virtual std::string ap_ip() = 0;
    // Joins the network; the outcome shows in ip_exists.
    virtual void connect(const std::string& ssid, const std::string& password) = 0;
    // Whether the station has an address.
    virtual bool ip_exists() = 0;
    // The Wi-Fi interface's name; empty when there is none.
    virtual std::string interface() = 0;

    // The watcher of devices joining the access point.
    virtual void start_listening() = 0;
    virtual void stop_listening() = 0;
    virtual bool has_client() = 0;
};

// The appliance's: the Wi-Fi script and the process's client scanner.
IOledWifiBackend& system_oled_wifi_backend();
