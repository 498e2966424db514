#include "lvgl_main/windows/settings/lvgl_window_settings.h"

// Placeholder until the page is built: no nav button, no page.
bool LvglWindowSettings::hdmi_ui_init() {
    return true;
}

bool LvglWindowSettings::hdmi_sps_poll() {
    return false;
}

bool LvglWindowSettings::hdmi_sps_update() {
    return false;
}
