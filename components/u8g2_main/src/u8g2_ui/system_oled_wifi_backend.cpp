/*
 * Connects the Wi-Fi set-up's backend interface to the device functions and the client scanner.
 * Each method passes its call straight on and the object holds no data of its own, so state lives
 * behind those functions.
 */
#include "devices/ap_credentials.h"
#include "devices/client_scanner.h"
#include "devices/wifi.h"
#include "u8g2_main/ioled_wifi_backend.h"

namespace {

class SystemOledWifiBackend final : public IOledWifiBackend {
  public:
    std::pair<std::string, std::string> make_ap_credentials() override { return wifi::make_ap_credentials(); }
    std::expected<void, std::string> start_ap(const std::string& ssid, const std::string& password) override {
        return wifi::start_ap(ssid, password);
    }
    std::expected<void, std::string> ap_stop() override { return wifi::ap_stop(); }
    std::string ap_ip() override { return wifi::ap_ip(); }
    // The result of the connection attempt is dropped; a caller learns of success by asking
    // ip_exists.
    void connect(const std::string& ssid, const std::string& password) override {
        (void)wifi::connect(ssid, password);
    }
    bool ip_exists() override { return wifi::ip_exists(); }
    std::string interface() override { return wifi::interface(); }
    void start_listening() override { ClientScanner::instance().start_listening(); }
    void stop_listening() override { ClientScanner::instance().stop_listening(); }
    bool has_client() override { return ClientScanner::instance().has_client(); }
};

}  // namespace

// One shared object, built at the first call and kept until the program ends, so callers may hold
// the reference.
IOledWifiBackend& system_oled_wifi_backend() {
    static SystemOledWifiBackend backend;
    return backend;
}
