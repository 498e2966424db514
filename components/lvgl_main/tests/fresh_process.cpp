// Every case of a UI test binary leaves the process as a fresh one: when the binary runs whole, the next
// case must not meet LVGL's screens and display, the windows, hub registrations, pictures, backlight,
// language, time format, input clock, files or fake-tool records of the last.

#include <stdexcept>

#include "hub_reset.h"
#include "lvgl.h"
#include "lvgl_main/backlight/kernel_pwm_backlight_controller.h"
#include "lvgl_main/i18n/i18n.h"
#include "lvgl_main/managers/input_manager.h"
#include "lvgl_main/picture_loader/lv_loader.h"
#include "lvgl_main/status_bar/status_bar.h"
#include "lvgl_main/windows/window_register.h"
#include "test_support/sandbox_snapshot.h"

struct SingletonReset {
    static void window_register() { WindowRegister::instance().factories_.clear(); }

    static void backlight() {
        try {
            KernelPWMBacklightController::instance().root_.clear();
        } catch (const std::runtime_error&) {
            // Not set up: as a fresh process has it.
        }
    }
};

namespace {

[[maybe_unused]] const bool installed = test_support::leave_each_case_fresh([] {
    SingletonReset::window_register();
    HubReset::reset();
    // LVGL ends after the windows and handlers that hold its objects, as with the process: its displays,
    // screens, devices and timers go.
    if (lv_is_initialized()) lv_deinit();
    LvLoader::instance().clear();
    SingletonReset::backlight();
    reset_translations();
    forget_status_bar_time_format();
    LvglInputManager::instance().set_clock(tools::steady_clock());
});

}  // namespace
