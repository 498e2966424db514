#include "lvgl_main/app/window_registration.h"

#include "lvgl_main/clock/clock_widget.h"
#include "lvgl_main/clock/screen_off.h"

std::shared_ptr<StatusBar> WindowResources::new_status_bar() const {
    return std::make_shared<StatusBar>(logger, status, ui_state);
}

std::vector<std::shared_ptr<IClockWidget>> WindowResources::new_overlays() const {
    return {std::make_shared<ClockWidget>(logger), std::make_shared<ScreenOff>(logger)};
}

// A window class joins the UI here, in the order "WindowKvmOverrview", "WindowLivePreview", "WindowHostInfo",
// "WindowUserAPP", "WindowSettings", with three lines each, for example:
//
//   LvglWindowHostInfo::InitReso reso{r.logger, r.new_status_bar(), r.new_overlays()};
//   WindowRegister::instance().register_window<LvglWindowHostInfo, LvglWindowHostInfo::InitReso&>(reso);
//   names.emplace_back(LvglWindowHostInfo::window_name);
//
// and the window list joins in make_window_list.
std::vector<std::string> register_windows(const WindowResources&) {
    return {};
}

std::shared_ptr<IWindowForListSwitch> make_window_list(std::vector<WindowEntry>*, std::shared_ptr<ILogger>) {
    return nullptr;
}
