#include "lvgl_main/app/window_registration.h"

// A window class joins the UI in register_windows, in the order "WindowKvmOverrview", "WindowLivePreview",
// "WindowHostInfo", "WindowUserAPP", "WindowSettings":
//     LvglWindowHostInfo::InitReso reso{resources.logger, new_status_bar(resources),
//     new_overlays(resources)}; WindowRegister::instance().register_window<LvglWindowHostInfo,
//     LvglWindowHostInfo::InitReso&>(reso); names.emplace_back(LvglWindowHostInfo::window_name);
// and the window list in make_window_list.

std::vector<std::string> register_windows(const WindowResources&) {
    return {};
}

std::shared_ptr<IWindowForListSwitch> make_window_list(std::vector<WindowEntry>*, std::shared_ptr<ILogger>) {
    return nullptr;
}
