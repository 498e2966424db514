#pragma once

#include <memory>
#include <string>
#include <vector>

#include "lvgl_main/clock/iclock_widget.h"
#include "lvgl_main/managers/window_manager_list.h"
#include "lvgl_main/status_bar/status_bar.h"
#include "lvgl_main/windows/window_register.h"
#include "tools/logger.h"
#include "ui_app/guarded_state.h"

// What the UI app hands its windows: its logger, its status copy and its "ui" document.
struct WindowResources {
    std::shared_ptr<ILogger> logger;
    GuardedBasicStatus* status = nullptr;
    GuardedJsonState* ui_state = nullptr;

    // A status bar of a window's own, on the app's status and document.
    std::shared_ptr<StatusBar> new_status_bar() const;
    // A window's own idle overlays: a ClockWidget, then a ScreenOff.
    std::vector<std::shared_ptr<IClockWidget>> new_overlays() const;
};

// Registers every window class of the UI with WindowRegister, each with its own start record, and answers
// their names in the order the window manager takes them (the window list shows them so).
std::vector<std::string> register_windows(const WindowResources& resources);

// The window list over the manager's windows, created; null while the UI has none.
std::shared_ptr<IWindowForListSwitch> make_window_list(std::vector<WindowEntry>* windows,
                                                       std::shared_ptr<ILogger> logger);
