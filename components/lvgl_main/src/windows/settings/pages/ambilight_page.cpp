#include "lvgl_main/windows/settings/lvgl_window_settings.h"

// Placeholder until the page is built: no nav button, no page.
bool LvglWindowSettings::al_ui_init() {
    return true;
}

bool LvglWindowSettings::al_sps_update() {
    return false;
}
