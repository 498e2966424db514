#pragma once

#include <ctime>
#include <functional>
#include <memory>

#include "lvgl_main/clock/iclock_widget.h"
#include "tools/logger.h"

// The large clock that covers a window after the idle time when the store's "timeout_widget" is
// "clock_widget". While shown it holds the encoder's and the key's input in a group of its own, so
// that input does not reach the window's widgets; the window gives them its groups again when it ends.
class ClockWidget : public IClockWidget {
  public:
    using LocalTime = std::function<std::tm()>;

    explicit ClockWidget(std::shared_ptr<ILogger> logger, LocalTime local_time = {});
    ~ClockWidget() override;

    bool init(lv_obj_t* parent) override;
    void update() override;
    void stop() override;
    bool set_timeout(std::int64_t ms) override;
    bool poll(std::int64_t last_input_ms) override;

    lv_obj_t* overlay_object() const { return overlay; }
    lv_obj_t* hours() const { return hours_label; }
    lv_obj_t* minutes() const { return minutes_label; }
    lv_group_t* input_group() const { return group; }

  private:
    void hide();

    std::shared_ptr<ILogger> logger;
    LocalTime local_time;
    lv_style_t digit_style{};
    lv_obj_t* overlay = nullptr;
    lv_group_t* group = nullptr;
    lv_obj_t* hours_box = nullptr;
    lv_obj_t* hours_label = nullptr;
    lv_obj_t* minutes_box = nullptr;
    lv_obj_t* minutes_label = nullptr;
    IdleTimeout timeout;
    std::int32_t shown_hour = -1;
    std::int32_t shown_minute = -1;
    bool shown_24h = false;
};
