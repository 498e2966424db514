#pragma once

#include <chrono>
#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

#include <nlohmann/json.hpp>

#include "hostinfo/hi_serial_protocol_handler.h"
#include "hostinfo/hi_udp_protocol_handler.h"
#include "lvgl.h"
#include "lvgl_main/clock/iclock_widget.h"
#include "lvgl_main/event_bubble/event_bubble_policies.h"
#include "lvgl_main/event_bubble/event_bubbler.h"
#include "lvgl_main/status_bar/status_bar.h"
#include "lvgl_main/windows/iwindow.h"
#include "tools/clock.h"
#include "tools/logger.h"

// The host PC's load as its agent reports it over the host-info link: CPU, frequency and memory gauges on
// one panel and a line chart of the three on another, swiped or turned between. The window owns the two
// frame handlers and registers them with the hub when created; once a second it reads the payload of the
// last typed frame as JSON and redraws. A long press leaves the window at the next refresh. UI thread only.
class LvglWindowHostInfo : public IWindow {
  public:
    static constexpr const char* window_name = "WindowHostInfo";

    struct InitReso {
        std::shared_ptr<ILogger> logger;
        std::shared_ptr<StatusBar> status_bar;
        // The idle overlays, asked in order each step.
        std::vector<std::shared_ptr<IClockWidget>> overlays;
        // The once-a-second refresh runs on this clock.
        tools::MonotonicClock clock = tools::steady_clock();
    };

    explicit LvglWindowHostInfo(InitReso& reso);
    ~LvglWindowHostInfo() override;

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
    static void on_focus(lv_group_t* g);
    static void on_scroll_end(lv_event_t* e);
    static void focus_after_scroll(void* window);
    static void on_edge(lv_group_t* g, bool forward);
    void refresh();
    const char* picture_set() const;

    std::shared_ptr<ILogger> logger;
    std::shared_ptr<StatusBar> status_bar;
    std::vector<std::shared_ptr<IClockWidget>> overlays;
    tools::MonotonicClock clock;
    std::optional<std::chrono::steady_clock::time_point> last_update;
    lv_style_t text_style_small{};
    lv_obj_t* root = nullptr;
    lv_obj_t* content = nullptr;
    lv_group_t* group = nullptr;
    lv_obj_t* panel_row = nullptr;
    lv_obj_t* gauge_panel = nullptr;
    lv_obj_t* chart_panel = nullptr;
    lv_obj_t* cpu_tile = nullptr;
    lv_obj_t* freq_tile = nullptr;
    lv_obj_t* mem_tile = nullptr;
    lv_obj_t* chart = nullptr;
    lv_chart_series_t* cpu_series = nullptr;
    lv_chart_series_t* freq_series = nullptr;
    lv_chart_series_t* mem_series = nullptr;
    lv_area_t row_area{};
    bool bouncing = false;
    std::shared_ptr<LvHostInfoEventBubblePolicy> policy;
    std::shared_ptr<LvEventBubbler> bubbler;
    bool leave = false;
    std::shared_ptr<HISerialProtocolHandler> serial_handler;
    std::shared_ptr<HIUDPProtocolHandler> udp_handler;
    std::vector<uint8_t> udp_payload;
    nlohmann::json payload_json;
    lv_obj_t* current_panel = nullptr;
    int32_t last_scroll_x = 0;
};
