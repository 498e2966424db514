#pragma once

#include <any>
#include <expected>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>

#include "http_api/ihttp_handler.h"
#include "lvgl_main/managers/window_manager_list.h"
#include "monitor/isys_basic_status_obs.h"
#include "tools/logger.h"
#include "ui_app/guarded_state.h"
#include "ui_app/iui_app.h"

// The touchscreen UI: LVGL on the Linux framebuffer (turned by 90 degrees, full frames from two buffers),
// its pictures, texts and input devices, and the windows run on the main thread until "need_exit". It also
// keeps the latest device status for the windows and serves the "ui" endpoint, whose document the Panel page
// and the status bars write too.
//
// The display, its buffers and the LVGL core are made once per LVGL run (until lv_deinit); a second init
// within it repeats only the rest. Status reports arrive on the supervisor thread and "ui" requests on HTTP
// threads, each under its own lock.
class UILVGLApp : public IUIApp, public ILogger, public ISysBasicStatusObs, public IHttpHandler {
  public:
    // What init expects inside its std::any: the framebuffer and the three event devices.
    struct InitReso {
        std::string fb;
        std::string rotary;
        std::string rokey;
        std::string tp;
    };

    static constexpr const char* picture_root = "/corvane/ui/dst";
    // Left by a start whose pictures failed to load; the next start then runs with those that load.
    static constexpr const char* picture_failure_marker = "/dev/shm/corvane/ui/lvsrcs_failed";
    static constexpr const char* first_window = "WindowKvmOverrview";

    UILVGLApp() = default;

    bool probe() override;
    bool init(std::any reso) override;
    // The UI loop: its result, or -1 before a successful init.
    int run() override;

    // Creates the "UILVGLApp" logger and the window manager, and sets up the input manager's logger.
    void init(const std::string& level, const std::string& type, const std::string& file) override;
    std::shared_ptr<spdlog::logger> get_logger() override;

    void on_basic_status(const BasicStatus& status) override;

    // The "ui" document: "ui_type", "deprecated", "sleep_s" and "status" (eth, hid, wifi, hdmi).
    nlohmann::json get() override;
    // Merges by the existing-keys rule; then "sleep_s" 0 selects no idle overlay and 1000 or more the
    // screen-off after that many seconds.
    std::expected<void, std::string> set(const nlohmann::json& request) override;
    std::string name() override;

    GuardedBasicStatus* status_source() { return &status; }
    GuardedJsonState* ui_document() { return &ui_state; }

  private:
    void set_up_display(const InitReso& reso);
    bool load_pictures();
    int run_normal();

    bool initialised = false;
    std::shared_ptr<ILogger> logger;
    std::shared_ptr<IWindowManager> window_manager;
    GuardedBasicStatus status;
    GuardedJsonState ui_state;
};
