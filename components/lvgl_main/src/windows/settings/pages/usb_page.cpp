/*
 * Builds the USB settings page and keeps it in step with the USB devices. The init method lays out
 * one switch card per function plus a message panel, and stores the widgets in a list whose order
 * the update method relies on. Polling refreshes the button's state even while the page is closed,
 * whereas updating needs the page to be shown. In HID-only mode the message takes the place of the
 * card row.
 */
#include <cmath>

#include "device_page_parts.h"
#include "devices/usb_dev.h"
#include "icon_shapes.h"
#include "lvgl_main/i18n/i18n.h"
#include "lvgl_main/windows/common/drawn_icon.h"
#include "lvgl_main/windows/common/window_input.h"
#include "lvgl_main/windows/settings/lvgl_window_settings.h"
#include "lvgl_main/windows/settings/settings_page_scheme.h"

namespace {

using namespace icon_shapes;

// The USB trident: a shaft with an arrow head, a round foot, a branch ending in a circle and one ending
// in a square.
bool trident_shape(int32_t x, int32_t y) {
    // The head widens downwards: at y 9 the half-width is 9.5 * 5.5 / 9, about 5.8, which fills x
    // 17 to 28.
    const bool head = y <= 9 && std::fabs(x + 0.5 - 23) <= (y + 0.5) * 5.5 / 9;
    const bool shaft = on_segment(x, y, 23, 8, 23, 36, 3);
    const bool foot = in_circle(x, y, 23, 40, 5.5);
    const bool left = on_segment(x, y, 23, 32, 11, 22, 3) || on_segment(x, y, 11, 22, 11, 14, 3) ||
                      in_circle(x, y, 11, 11, 4);
    const bool right = on_segment(x, y, 23, 27, 35, 18, 3) || on_segment(x, y, 35, 18, 35, 13, 3) ||
                       in_rect(x, y, 31, 5, 9, 9);
    return head || shaft || foot || left || right;
}

const lv_image_dsc_t* usb_icon() {
    static const DrawnIcon icon(46, 46, trident_shape);
    return icon.dsc();
}

}  // namespace

// HID and U-disk have cards too, hidden for good: HID is always on and U-disk always off.
bool LvglWindowSettings::usb_ui_init() {
    SettingsPageScheme scheme(*this);
    usb_nav = scheme.nav_button({usb_icon(), i18n_get_text("window.settings.usb.btnname"),
                                 lv_color_hex(0x1DB100), lv_color_hex(0x083200)});
    lv_obj_t* page = scheme.page_container();
    const SettingsBackButton back = scheme.back_button(page);
    scheme.title(page, i18n_get_text("window.settings.usb.title"));
    lv_obj_t* row = scheme.card_row(page);
    // The device travels as the handler's user data, so one shared handler serves these cards.
    auto function_card = [&](const char* subtitle, ISwitchableDev* device) {
        return scheme.switch_card(row, i18n_get_text(subtitle), switch_device_on_change, device);
    };
    const SettingsSwitchCard hid = function_card("window.settings.usb.hid.subtitle", devices.usb_hid);
    const SettingsSwitchCard udisk = function_card("window.settings.usb.udisk.subtitle", devices.usb_udisk);
    const SettingsSwitchCard panel = function_card("window.settings.usb.panel.subtitle", devices.usb_panel);
    const SettingsSwitchCard ncm = function_card("window.settings.usb.ncm.subtitle", devices.usb_ncm);
    // Hidden cards stay in the focus group and the widget list, which keeps the indexes fixed;
    // skip_hidden_members moves the focus past them.
    set_shown(hid.card, false);
    set_shown(udisk.card, false);

    // Has the card row's size and place, so the two can replace each other; usb_sps_update shows
    // one and hides the other.
    lv_obj_t* hid_only = create_black_panel(page, lv_pct(100), 130);
    lv_obj_align(hid_only, LV_ALIGN_BOTTOM_MID, 0, 0);
    lv_obj_remove_flag(hid_only, LV_OBJ_FLAG_SCROLLABLE);
    set_shown(hid_only, false);
    lv_obj_t* message = lv_label_create(hid_only);
    lv_obj_add_style(message, &nav_label_style, 0);
    lv_label_set_text(message, i18n_get_text("window.settings.usb.hidonly.message"));
    lv_obj_center(message);
    scheme.window_bubbler().add(hid_only);

    lv_group_t* page_group = scheme.focus_group({back.button, hid.card, udisk.card, panel.card, ncm.card});
    // usb_sps_update reads this list by position: 3 to 6 are the switches, 7 the row, 8 the
    // message panel. A new widget belongs at the end.
    scheme.enter(usb_nav,
                 {page,
                  page_group,
                  {back.icon, back.focused, back.button, hid.sw, udisk.sw, panel.sw, ncm.sw, row, hid_only}});
    return true;
}

// As USB::Devices::refresh: the button shows CHECKED while the panel display or NCM is on.
bool LvglWindowSettings::usb_sps_poll() {
    if (!second_passed(usb_poll_gate)) return false;
    const bool panel = devices.usb_panel->is_enabled();
    const bool ncm = devices.usb_ncm->is_enabled();
    page_map[usb_nav].state = panel || ncm ? 1 : 0;
    return true;
}

bool LvglWindowSettings::usb_sps_update() {
    SettingsPageView* view = shown_view(usb_nav);
    // The gate is asked after the page is known to be shown, so a closed page does not use it up.
    if (!view || !second_passed(usb_update_gate)) return false;
    const auto& widgets = view->widgets;
    const bool hid_only = USB::is_hid_only();
    set_shown(widgets[7], !hid_only);
    set_shown(widgets[8], hid_only);
    if (!hid_only) {
        // Writing back the device's own state corrects a switch whose change did not take effect.
        set_checked(widgets[3], devices.usb_hid->is_enabled());
        set_checked(widgets[4], devices.usb_udisk->is_enabled());
        set_checked(widgets[5], devices.usb_panel->is_enabled());
        set_checked(widgets[6], devices.usb_ncm->is_enabled());
    }
    return true;
}
