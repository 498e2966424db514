#pragma once

#include <memory>

#include "lvgl_main/clock/iclock_widget.h"
#include "tools/logger.h"

// Switches the backlight off after the idle time when the store's "timeout_widget" is "off", and on again
// at the first input. While the light is off the encoder and the key have no group, so the input that
// wakes the screen does not act on the window's hidden widgets. Leaving the mode switches a light it put
// out on again. A backlight that cannot be set up or fails leaves the screen as it is.
class ScreenOff : public IClockWidget {
  public:
    explicit ScreenOff(std::shared_ptr<ILogger> logger);

    bool init(lv_obj_t* parent) override;
    void update() override;
    void stop() override;
    bool set_timeout(std::int64_t ms) override;
    bool poll(std::int64_t last_input_ms) override;

    bool light_off() const { return switched_off; }

  private:
    // Runs a backlight call; false when the controller is missing or throws (logged once).
    template <class Call>
    bool backlight(Call call);

    std::shared_ptr<ILogger> logger;
    IdleTimeout timeout;
    bool switched_off = false;
    bool backlight_failure_logged = false;
};
