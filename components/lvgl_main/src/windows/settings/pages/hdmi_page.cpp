
/*
 * Builds the HDMI page with one switch for the input and one for the loop-out. A user's change
 * goes straight from the switch to its device; the other way round, the update reads both devices
 * and sets the switches to match. The nav button's state follows the signal flag of the status
 * copy, whether or not the page is shown.
 */
#include "device_page_parts.h"
#include "icon_shapes.h"
#include "lvgl_main/i18n/i18n.h"
#include "lvgl_main/windows/common/drawn_icon.h"
#include "lvgl_main/windows/settings/lvgl_window_settings.h"
#include "lvgl_main/windows/settings/settings_page_scheme.h"

namespace {

using namespace icon_shapes;

// An HDMI plug seen from the front: a frame with chamfered lower corners around the contact bar.
bool plug_shape(int32_t x, int32_t y) {
    // Tests the plug's outline shrunk by inset on every side. In the bottom row with inset 0 the
    // chamfer is 10, so x 4 to 13 is cut away and x 14 is the first pixel inside.
    auto inside = [](int32_t px, int32_t py, int32_t inset) {
        const int32_t top = 20 + inset;
        const int32_t bottom = 47 - inset;
        const int32_t left = 4 + inset;
        const int32_t right = 63 - inset;
        if (px < left || px > right || py < top || py > bottom) return false;
        // The inner outline gets a chamfer of 8 instead of 10. That puts the two slanted edges 6
        // px apart along a row, about 4.2 px across the wall, close to the 4 px of the straight
        // sides.
        const int32_t chamfer = 10 - inset / 2;
        const int32_t from_bottom = bottom - py;
        return from_bottom >= chamfer ||
               (px - left >= chamfer - from_bottom && right - px >= chamfer - from_bottom);
    };
    const bool frame = inside(x, y, 0) && !inside(x, y, 4);
    // Spans x 16 to 51, centred between the frame's sides at 4 and 63.
    const bool contacts = in_rect(x, y, 16, 29, 36, 5);
    return frame || contacts;
}

const lv_image_dsc_t* hdmi_icon() {
    static const DrawnIcon icon(68, 68, plug_shape);
    return icon.dsc();
}

}  // namespace

bool LvglWindowSettings::hdmi_ui_init() {
    SettingsPageScheme scheme(*this);
    hdmi_nav = scheme.nav_button({hdmi_icon(), i18n_get_text("window.settings.hdmi.btnname"),
                                  lv_color_hex(0xC00000), lv_color_hex(0x4E0001)});
    lv_obj_t* page = scheme.page_container();
    const SettingsBackButton back = scheme.back_button(page);
    scheme.title(page, i18n_get_text("window.settings.hdmi.title"));
    lv_obj_t* row = scheme.card_row(page);
    // The user data of both switches has to be the ISwitchableDev itself, because the callback
    // casts it back unchecked.
    const SettingsSwitchCard input = scheme.switch_card(
        row, i18n_get_text("window.settings.hdmi.input.subtitle"), switch_device_on_change, devices.hdmi_in);
    const SettingsSwitchCard loopout =
        scheme.switch_card(row, i18n_get_text("window.settings.hdmi.loopout.subtitle"),
                           switch_device_on_change, devices.hdmi_loopout);

    lv_group_t* page_group = scheme.focus_group({back.button, input.card, loopout.card});
    // hdmi_sps_update relies on this order: index 3 is the input switch, index 4 the loop-out
    // switch.
    scheme.enter(hdmi_nav, {page, page_group, {back.icon, back.focused, back.button, input.sw, loopout.sw}});
    return true;
}

bool LvglWindowSettings::hdmi_sps_poll() {
    if (!second_passed(hdmi_poll_gate)) return false;
    page_map[hdmi_nav].state = status_flag(status_source, &BasicStatus::hdmi_signal) ? 1 : 0;
    return true;
}

// The device jobs run on the worker pool, so an update before a job took effect turns the switch back
// until a later one shows the new state.
bool LvglWindowSettings::hdmi_sps_update() {
    SettingsPageView* view = shown_view(hdmi_nav);
    if (!view || !second_passed(hdmi_update_gate)) return false;
    set_checked(view->widgets[3], devices.hdmi_in->is_enabled());
    set_checked(view->widgets[4], devices.hdmi_loopout->is_enabled());
    return true;
}
