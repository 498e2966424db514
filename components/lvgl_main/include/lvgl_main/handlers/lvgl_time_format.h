#pragma once

#include <expected>
#include <nlohmann/json.hpp>
#include <shared_mutex>
#include <string>

#include "http_api/ihttp_handler.h"

// The "lvtime" endpoint: the clock format "12h" or "24h" of the status bar and the clock, kept in the store
// key "time_format" and saved as time.format.
class LvglTimeFormat : public IHttpHandler {
  public:
    // Starts from the store's "time_format" as it is, or "12h".
    LvglTimeFormat();

    // {"format": ...} with the store's value at the moment of the call, also after the Panel page or
    // anyone else changed it there.
    nlohmann::json get() override;
    // A string "format" other than "12h" and "24h" is refused; any request without one changes nothing.
    std::expected<void, std::string> set(const nlohmann::json& request) override;
    std::string name() override;

  private:
    std::shared_mutex lock;
    nlohmann::json state;
};
