#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "lvgl.h"
#include "lvgl_main/clock/time_text.h"
#include "lvgl_main/event_bubble/event_bubble_policies.h"
#include "lvgl_main/event_bubble/event_bubbler.h"
#include "tools/logger.h"
#include "ui_app/guarded_state.h"

class IStatusBar {
  public:
    virtual ~IStatusBar() = default;
    virtual bool create(lv_obj_t* parent) = 0;
    virtual void update() = 0;
    virtual void reset() = 0;
};

// The 34-pixel bar at the top of a window: an icon per active link (Wi-Fi, Ethernet, HDMI, USB) on the
// left; the time and a dot, green while a stream runs, on the right. Each update also writes the links into
// the "status" object of the app's "ui" document. UI thread only; the status copy and the document are
// locked one after the other, never both.
class StatusBar : public IStatusBar {
  public:
    static constexpr int32_t height = 34;

    // The time shown is local_clock's.
    StatusBar(std::shared_ptr<ILogger> logger, GuardedBasicStatus* status_source, GuardedJsonState* ui_state,
              LocalClock local_clock = local_time);
    // The window deletes the bar's objects before it lets the bar go.
    ~StatusBar() override;

    // Builds the bar on parent; its objects go with the parent's.
    bool create(lv_obj_t* parent) override;
    void update() override;
    void reset() override;

    lv_obj_t* wifi() const { return wifi_icon; }
    lv_obj_t* eth() const { return eth_icon; }
    lv_obj_t* hdmi() const { return hdmi_icon; }
    lv_obj_t* usb() const { return usb_icon; }
    lv_obj_t* red() const { return red_dot; }
    lv_obj_t* green() const { return green_dot; }
    lv_obj_t* time() const { return time_label; }

  private:
    void refresh_links();
    void refresh_time();
    void refresh_stream_dot();
    bool hidden() const;

    bool active = true;
    std::shared_ptr<ILogger> logger;
    GuardedBasicStatus* status_source;
    GuardedJsonState* ui_state;
    LocalClock local_clock;
    std::string shown_time_text;
    lv_style_t time_style{};
    lv_obj_t* bar = nullptr;
    lv_obj_t* left = nullptr;
    lv_obj_t* wifi_icon = nullptr;
    lv_obj_t* eth_icon = nullptr;
    lv_obj_t* hdmi_icon = nullptr;
    lv_obj_t* usb_icon = nullptr;
    lv_obj_t* right = nullptr;
    lv_obj_t* red_dot = nullptr;
    lv_obj_t* green_dot = nullptr;
    lv_obj_t* time_label = nullptr;
    std::shared_ptr<LvStatusBarEventBubblePolicy> policy;
    std::shared_ptr<LvEventBubbler> bubbler;
};

// Forgets the time format the bars read, as a fresh process has it; for tests that start the UI more than
// once.
void forget_status_bar_time_format();
