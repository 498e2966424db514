/*
 * Puts two buttons in the settings list that switch a service directly instead of opening a page.
 * The init methods build the buttons and enter them in page_map without a view. The poll methods
 * copy each device's enabled flag into that entry's state, and a click reads the state to choose
 * between disabling and enabling. The init methods must run first, because polls and clicks find
 * the entry through the button pointer.
 */
#include <cstdlib>

#include "lvgl_main/i18n/i18n.h"
#include "lvgl_main/windows/common/drawn_icon.h"
#include "lvgl_main/windows/settings/lvgl_window_settings.h"
#include "lvgl_main/windows/settings/settings_page_scheme.h"

namespace {

// A terminal: a rounded frame with a prompt ">" and a cursor "_".
bool terminal_shape(int32_t x, int32_t y) {
    // The frame is 4 px thick: its left side covers x 2 to 5, its right side x 48 to 51.
    const bool frame = (x >= 2 && x <= 51 && y >= 6 && y <= 47) && (x <= 5 || x >= 48 || y <= 9 || y >= 44);
    // Both arms meet at x 24, y 26; at x 14 they stand at y 16 and y 36, with one pixel of
    // tolerance on either side.
    const bool prompt = x >= 14 && x <= 24 && std::abs(std::abs(y - 26) - (24 - x)) <= 1;
    const bool cursor = x >= 28 && x <= 40 && y >= 34 && y <= 37;
    return frame || prompt || cursor;
}

// A broadcast mark: a dot with three rings around it.
bool broadcast_shape(int32_t x, int32_t y) {
    const int32_t dx = x - 28;
    const int32_t dy = y - 28;
    const int32_t r2 = dx * dx + dy * dy;
    if (r2 <= 36) return true;
    for (const int32_t r : {13, 20, 27}) {
        // Comparing squares avoids a root: r 13 accepts squared distances from 121 to 169.
        if (r2 >= (r - 2) * (r - 2) && r2 <= r * r) return true;
    }
    return false;
}

const lv_image_dsc_t* ssh_icon() {
    static const DrawnIcon icon(54, 54, terminal_shape);
    return icon.dsc();
}

const lv_image_dsc_t* mdns_icon() {
    static const DrawnIcon icon(56, 56, broadcast_shape);
    return icon.dsc();
}

}  // namespace

bool LvglWindowSettings::ssh_ui_init() {
    SettingsPageScheme scheme(*this);
    ssh_nav = scheme.nav_button({ssh_icon(), i18n_get_text("window.settings.ssh.btnname"),
                                 lv_color_hex(0x017100), lv_color_hex(0x013300)},
                                on_ssh_clicked);
    scheme.enter_button_only(ssh_nav);
    return true;
}

bool LvglWindowSettings::mdns_ui_init() {
    SettingsPageScheme scheme(*this);
    mdns_nav = scheme.nav_button({mdns_icon(), i18n_get_text("window.settings.mdns.btnname"),
                                  lv_color_hex(0x006C65), lv_color_hex(0x003330)},
                                 on_mdns_clicked);
    scheme.enter_button_only(mdns_nav);
    return true;
}

bool LvglWindowSettings::ssh_sps_poll() {
    if (!second_passed(ssh_poll_gate)) return false;
    page_map[ssh_nav].state = devices.ssh->is_enabled() ? 1 : 0;
    return true;
}

bool LvglWindowSettings::mdns_sps_poll() {
    if (!second_passed(mdns_poll_gate)) return false;
    page_map[mdns_nav].state = devices.mdns->is_enabled() ? 1 : 0;
    return true;
}

bool LvglWindowSettings::ssh_sps_update() {
    return true;
}

bool LvglWindowSettings::mdns_sps_update() {
    return true;
}

void LvglWindowSettings::on_ssh_clicked(lv_event_t* e) {
    auto* self = static_cast<LvglWindowSettings*>(lv_event_get_user_data(e));
    self->switch_service(lv_event_get_current_target_obj(e), *self->devices.ssh);
}

void LvglWindowSettings::on_mdns_clicked(lv_event_t* e) {
    auto* self = static_cast<LvglWindowSettings*>(lv_event_get_user_data(e));
    self->switch_service(lv_event_get_current_target_obj(e), *self->devices.mdns);
}

// Acts on the state last polled. The click that ends a long press (leaving the window) switches nothing.
void LvglWindowSettings::switch_service(lv_obj_t* nav, ISwitchableDev& service) {
    if (leave) return;
    const auto found = page_map.find(nav);
    // A button without an entry counts as not running, so its click enables. State 1 disables; the
    // new state appears with the next poll that passes its gate.
    const bool running = found != page_map.end() && found->second.state != 0;
    if (running) {
        (void)service.disable();
    } else {
        (void)service.enable();
    }
}
