#pragma once

#include <expected>
#include <nlohmann/json.hpp>
#include <shared_mutex>
#include <string>

#include "http_api/ihttp_handler.h"

// The "wifi" endpoint of the touchscreen UI: a posted "ssid" (and "passwd", which may be empty) joins that
// network at once, on the calling HTTP thread, without holding the lock while the Wi-Fi scripts run.
class LvglWifi : public IHttpHandler {
  public:
    LvglWifi();

    // The document never holds "connected", so this answers null.
    nlohmann::json get() override;
    std::expected<void, std::string> set(const nlohmann::json& request) override;
    std::string name() override;

  private:
    static nlohmann::json initial_state();

    std::shared_mutex lock;
    nlohmann::json state;
};
