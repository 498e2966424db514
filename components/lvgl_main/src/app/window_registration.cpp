/*
 * Builds the windows of the UI and hands each one to the process-wide WindowRegister, collecting
 * their names for the window list. WindowResources supplies the shared logger, status source and
 * UI state, and acts as a factory for the parts that cannot be shared between windows.
 * register_windows goes window by window: it fills that window's InitReso, registers it, then
 * appends its name. make_window_list separately turns a set of window entries into a list that has
 * already been created.
 */
#include "lvgl_main/app/window_registration.h"

#include "lvgl_main/clock/clock_widget.h"
#include "lvgl_main/clock/screen_off.h"
#include "lvgl_main/windows/lvgl_window_host_info.h"
#include "lvgl_main/windows/lvgl_window_kvm_overview.h"
#include "lvgl_main/windows/lvgl_window_live_preview.h"
#include "lvgl_main/windows/settings/lvgl_window_settings.h"
#include "lvgl_main/windows/switch/window_for_list_switch2.h"
#include "lvgl_main/windows/userapp/lvgl_window_user_app.h"

// Makes a new bar on each call, while the logger, status and ui_state behind it stay shared, so
// the bars of different windows show the same data.
std::shared_ptr<StatusBar> WindowResources::new_status_bar() const {
    return std::make_shared<StatusBar>(logger, status, ui_state);
}

// The clock overlay comes first and the screen-off overlay second. ClockWidget gets no clock
// argument here, so it reads the system's local time.
std::vector<std::shared_ptr<IClockWidget>> WindowResources::new_overlays() const {
    return {std::make_shared<ClockWidget>(logger), std::make_shared<ScreenOff>(logger)};
}

// Each window has its own status bar and overlays; the order of the names is the window list's.
std::vector<std::string> register_windows(const WindowResources& r) {
    std::vector<std::string> names;
    auto& windows = WindowRegister::instance();

    // The initializer is positional, so its values must stay in the order of InitReso's fields.
    LvglWindowKvmOverview::InitReso overview{
        r.logger, r.new_status_bar(), r.new_overlays(), r.status, nullptr, {}, tools::steady_clock()};
    windows.register_window<LvglWindowKvmOverview, LvglWindowKvmOverview::InitReso&>(overview);
    names.emplace_back(LvglWindowKvmOverview::window_name);

    LvglWindowLivePreview::InitReso live_preview{r.logger, r.new_status_bar(), r.new_overlays()};
    windows.register_window<LvglWindowLivePreview, LvglWindowLivePreview::InitReso&>(live_preview);
    names.emplace_back(LvglWindowLivePreview::window_name);

    LvglWindowHostInfo::InitReso host_info{r.logger, r.new_status_bar(), r.new_overlays(),
                                           tools::steady_clock()};
    windows.register_window<LvglWindowHostInfo, LvglWindowHostInfo::InitReso&>(host_info);
    names.emplace_back(LvglWindowHostInfo::window_name);

    // This window gets overlays but, unlike the others, no status bar.
    LvglWindowUserAPP::InitReso user_app{r.logger, r.new_overlays(), tools::steady_clock()};
    windows.register_window<LvglWindowUserAPP, LvglWindowUserAPP::InitReso&>(user_app);
    names.emplace_back(LvglWindowUserAPP::window_name);

    LvglWindowSettings::InitReso settings;
    settings.logger = r.logger;
    settings.status_bar = r.new_status_bar();
    settings.overlays = r.new_overlays();
    settings.ui_state = r.ui_state;
    settings.status_source = r.status;
    windows.register_window<LvglWindowSettings, LvglWindowSettings::InitReso&>(settings);
    names.emplace_back(LvglWindowSettings::window_name);
    return names;
}

std::shared_ptr<IWindowForListSwitch> make_window_list(std::vector<WindowEntry>* windows,
                                                       std::shared_ptr<ILogger> logger) {
    auto list = std::make_shared<WindowForListSwitch2>(windows, std::move(logger));
    // create runs before the list is returned, so callers receive it ready and need not call
    // create themselves.
    list->create();
    return list;
}
