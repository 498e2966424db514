#pragma once

#include "http_api/ihttp_handler.h"

// "ledstrip" of the local API: reads and writes the LED-strip keys of the store that the ambilight worker
// follows, and keeps them in strip.* of lumeno.toml across restarts. Holds no state of its own.
//   get: {"brightness": level, "deprecated": [], "hor": n, "on": bool, "ver": n}
//   set: {"on": false} or {"on": true, "hor": n, "ver": n, "brightness": level}
class LedStripHttpH : public IHttpHandler {
  public:
    nlohmann::json get() override;
    // With "on" true, a missing "hor", "ver" or "brightness", or one that is not a number (a boolean
    // counts as 0 or 1) within the int range, throws the JSON library's error before anything is written.
    // Sets are applied one at a time, so the store and the file always hold the same request's values.
    std::expected<void, std::string> set(const nlohmann::json& request) override;
    std::string name() override;
};
