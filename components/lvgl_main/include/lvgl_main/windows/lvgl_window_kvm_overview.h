#pragma once

#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "devices/mdns_dev.h"
#include "lvgl.h"
#include "lvgl_main/clock/iclock_widget.h"
#include "lvgl_main/event_bubble/event_bubble_policies.h"
#include "lvgl_main/event_bubble/event_bubbler.h"
#include "lvgl_main/status_bar/status_bar.h"
#include "lvgl_main/windows/iwindow.h"
#include "tools/clock.h"
#include "tools/logger.h"
#include "ui_app/guarded_state.h"

// The home screen: the appliance's address, mDNS name, input resolution and stream frame rate, and beside
// them one gauge tile at a time, turning every three refreshes through CPU load, receive rate, transmit
// rate and stream bit rate. Everything comes from the UI app's status copy, redrawn once a second. A long
// press leaves the window. UI thread only.
class LvglWindowKvmOverview : public IWindow {
  public:
    static constexpr const char* window_name = "WindowKvmOverrview";
    static constexpr const char* picture_set = "kvminfo_p0_c0";

    // Only a long press travels up to the window.
    class LvEventBubblePolicy : public FixedCodesBubblePolicy<LV_EVENT_LONG_PRESSED> {};

    struct InitReso {
        std::shared_ptr<ILogger> logger;
        std::shared_ptr<StatusBar> status_bar;
        // The idle overlays, asked in order each step.
        std::vector<std::shared_ptr<IClockWidget>> overlays;
        // Written on the supervisor thread; read here under its read lock.
        GuardedBasicStatus* status_source = nullptr;
        // The mDNS service and the host's mDNS name; MDNS::dev() and mdns_hostname() when not set.
        MDNS::IDev* mdns = nullptr;
        std::function<std::string()> mdns_name;
        // The once-a-second refresh runs on this clock.
        tools::MonotonicClock clock = tools::steady_clock();
    };

    explicit LvglWindowKvmOverview(InitReso& reso);
    ~LvglWindowKvmOverview() override;

    void create() override;
    void resume(const WindowPrevStatus& previous) override;
    WindowStatus tick() override;
    void pause() override;
    void destroy() override;
    bool is_created() override { return root != nullptr; }
    WindowPreview preview() override;
    std::vector<WindowPreview> anims() override;

  private:
    static void on_long_press(lv_event_t* e);
    void refresh();
    void update_tiles(const BasicStatus& status);
    void update_lines(const BasicStatus& status);
    void bind_group();
    bool overlay_due();

    std::optional<std::chrono::steady_clock::time_point> last_refresh;
    lv_obj_t* root = nullptr;
    lv_style_t text_style_small{};
    lv_group_t* group = nullptr;
    lv_obj_t* content = nullptr;
    lv_obj_t* tile_area = nullptr;
    lv_obj_t* text_panel = nullptr;
    lv_obj_t* cpu_tile = nullptr;
    lv_obj_t* tx_tile = nullptr;
    lv_obj_t* rx_tile = nullptr;
    lv_obj_t* bitrate_tile = nullptr;
    int32_t tile_index = 0;
    int32_t tile_refreshes = 0;
    lv_obj_t* eth_ip_label = nullptr;
    lv_obj_t* wlan_ip_label = nullptr;
    lv_obj_t* no_ip_label = nullptr;
    lv_obj_t* mdns_label = nullptr;
    lv_obj_t* res_label = nullptr;
    lv_obj_t* fps_label = nullptr;
    InitReso reso;
    std::shared_ptr<LvEventBubblePolicy> policy;
    std::shared_ptr<LvEventBubbler> bubbler;
    bool leave = false;
};
