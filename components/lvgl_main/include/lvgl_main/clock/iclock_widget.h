#pragma once

#include <cstdint>

#include "lvgl.h"

// An idle overlay of a window: asked on every tick of the window whether it is due, given the input
// manager's last input stamp (monotonic milliseconds); the window calls update() while it is.
class IClockWidget {
  public:
    virtual ~IClockWidget() = default;

    virtual bool init(lv_obj_t* parent) = 0;
    virtual void update() = 0;
    virtual void stop() = 0;
    // A positive ms fixes the idle time (false); otherwise it follows the store's "lvtimeout" (true).
    virtual bool set_timeout(std::int64_t ms) = 0;
    virtual bool poll(std::int64_t last_input_ms) = 0;
};

// The store's "lvtimeout" in milliseconds, or 10000 when it is missing or not a number.
std::int64_t read_lvtimeout();

// The idle time an overlay waits for: fixed, or the store's "lvtimeout", read again every 30 polls.
class IdleTimeout {
  public:
    static constexpr std::int32_t polls_per_read = 30;

    // The set_timeout rule of the overlays: a positive ms is fixed (false), else the store's (true).
    bool set(std::int64_t ms);
    // The idle time for this poll.
    std::int64_t poll();

  private:
    std::int64_t timeout_ms = 10000;
    bool timeout_from_store = false;
    std::int32_t poll_count = 0;
};
