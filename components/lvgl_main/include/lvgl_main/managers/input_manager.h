#pragma once

#include <atomic>
#include <cstdint>
#include <memory>
#include <string_view>

#include "lvgl.h"
#include "tools/clock.h"
#include "tools/logger.h"

// The appliance's three evdev devices as LVGL input: the rotary encoder as an encoder, its push key as a
// one-key (ENTER) keypad, the touch panel as a pointer; plus the activity stamps of the idle overlays and an
// input switch for user programs that take the devices over. Read callbacks run in LVGL's timer handler on
// the UI thread. Stamps are monotonic milliseconds (clock()).
class LvglInputManager : public ILogger {
  public:
    struct InitReso {
        std::string_view encoder_dev;
        std::string_view key_dev;
        std::string_view touch_dev;
        bool encoder_forward = true;
    };

    static constexpr std::int64_t idle_back = 2000;
    static constexpr std::int64_t half_step_limit = 120;

    static LvglInputManager& instance();
    ~LvglInputManager() override;

    void init(const std::string& level, const std::string& type, const std::string& file) override;
    std::shared_ptr<spdlog::logger> get_logger() override;

    // Opens the devices (non-blocking) and creates the LVGL input devices; false, with the error logged and
    // no device left open, at the first device that cannot be opened. A second call after success changes
    // nothing and answers true.
    // When LVGL deletes its input devices (lv_deinit), the manager forgets them, and with the last one it
    // closes the devices and drops their state, so that init after the next lv_init starts afresh.
    bool init(const InitReso& reso);

    lv_indev_t* encoder() const { return encoder_; }
    lv_indev_t* keypad() const { return keypad_; }
    lv_indev_t* pointer() const { return pointer_; }
    // The keypad or the pointer, whichever delivered the last key or touch.
    lv_indev_t* last_indev() const { return last_indev_; }

    std::int64_t last_input_ms() const { return last_input_; }
    bool idle_for(std::int64_t ms) const;
    void mark_activity();
    // Counts from now, or as idle for idle_back already when idle_now.
    void reset_idle(bool idle_now);
    // While disabled, reads report no motion and released, and events that arrive are dropped.
    void enable_input();
    void disable_input();
    bool input_enabled() const { return input_enabled_; }

    // The monotonic milliseconds the stamps are taken on; tests may replace the clock.
    std::int64_t clock() const;
    void set_clock(tools::MonotonicClock clock);

    // The read callbacks init registers; each drains its device.
    void read_encoder(lv_indev_data_t* data);
    void read_keypad(lv_indev_data_t* data);
    void read_pointer(lv_indev_data_t* data);

  private:
    LvglInputManager();
    static void on_indev_deleted(lv_event_t* e);
    void forget(lv_indev_t* indev);
    void close_devices();

    int encoder_fd_ = -1;
    int key_fd_ = -1;
    int touch_fd_ = -1;
    lv_indev_t* encoder_ = nullptr;
    lv_indev_t* keypad_ = nullptr;
    lv_indev_t* pointer_ = nullptr;
    lv_indev_t* last_indev_ = nullptr;
    std::int64_t idle_stamp_ = 0;
    std::int64_t last_input_ = 0;
    std::int64_t idle_back_ms_ = idle_back;
    int encoder_direction_ = 1;
    std::int32_t half_step_value_ = 0;
    bool half_step_pending_ = false;
    std::int64_t half_step_time_ = 0;
    std::int32_t touch_x_ = 0;
    std::int32_t touch_y_ = 0;
    bool touch_pressed_ = false;
    bool key_pressed_ = false;
    DefaultLogger2 logger_{"LvglInputManager"};
    std::atomic<bool> input_enabled_ = true;
    tools::MonotonicClock clock_ = tools::steady_clock();
};
