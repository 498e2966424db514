#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "axbuf/axframe_reader.h"
#include "lvgl.h"
#include "lvgl_main/clock/iclock_widget.h"
#include "lvgl_main/event_bubble/event_bubble_policies.h"
#include "lvgl_main/event_bubble/event_bubbler.h"
#include "lvgl_main/status_bar/status_bar.h"
#include "lvgl_main/windows/iwindow.h"
#include "tools/logger.h"
#include "usb_screen/ui_usb_screen_app_default.h"

// The HDMI input or the host's USB screen, full size on the panel, chosen on a selection screen. The HDMI
// view holds a frame-reader token only while it is shown; the USB view owns its source only while it is open.
// After three steps in a row without a frame the no-signal text shows. A long press leaves the window. UI
// thread only.
class LvglWindowLivePreview : public IWindow {
  public:
    static constexpr const char* window_name = "WindowLivePreview";
    static constexpr int misses_before_no_signal = 3;

    struct InitReso {
        std::shared_ptr<ILogger> logger;
        std::shared_ptr<StatusBar> status_bar;
        std::vector<std::shared_ptr<IClockWidget>> overlays;
    };

    explicit LvglWindowLivePreview(InitReso& reso);
    ~LvglWindowLivePreview() override;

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
    static void on_hdmi_clicked(lv_event_t* e);
    static void on_usb_clicked(lv_event_t* e);
    static void on_back_clicked(lv_event_t* e);
    static void on_select_focus(lv_group_t* g);

    lv_obj_t* create_source_button(const char* text, lv_align_t align, lv_event_cb_t clicked);
    lv_obj_t* create_source_view(lv_group_t* view_group);
    void open_hdmi();
    void open_usb();
    bool hdmi_frame_step();
    bool usb_frame_step();
    void show_frame(lv_obj_t* view);
    void back_to_selection();
    void selection_step();
    void close_hdmi();
    void close_usb();
    void clear_selected_look();

    lv_style_t text_style_small{};
    lv_style_t text_style_large{};
    lv_obj_t* root = nullptr;
    lv_obj_t* content = nullptr;
    lv_obj_t* hdmi_btn = nullptr;
    lv_obj_t* usb_btn = nullptr;
    lv_obj_t* hdmi_view = nullptr;
    lv_obj_t* usb_view = nullptr;
    lv_obj_t* nosignal_view = nullptr;
    lv_group_t* select_group = nullptr;
    lv_group_t* hdmi_group = nullptr;
    lv_group_t* usb_group = nullptr;
    std::vector<uint8_t> frame_buf;
    lv_image_dsc_t frame_dsc{};
    std::vector<lv_obj_t*> select_buttons;
    bool hdmi_on = false;
    bool usb_on = false;
    int32_t miss_count = 0;
    std::shared_ptr<ILogger> logger;
    std::shared_ptr<StatusBar> status_bar;
    std::vector<std::shared_ptr<IClockWidget>> overlays;
    std::shared_ptr<UIUSBScreenAppDefault> usb_source;
    std::shared_ptr<LvLivePreviewEventBubblePolicy> policy;
    std::shared_ptr<LvEventBubbler> bubbler;
    bool leave = false;
    std::unique_ptr<AXFrameReader::Token> frame_token;
};
