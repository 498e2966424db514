/*
 * Builds the Panel page: a brightness slider, two idle switches that exclude each other, and the
 * time format. Setup reads the stored values, shows them and applies the brightness and idle mode
 * at once. Later changes come in through the callbacks of PanelPageState, which apply a value and
 * write it to the configuration file; the idle and time format callbacks also put it in the
 * key-value store. Callbacks and refresh find their widgets by the positions in PanelWidget, so
 * the list given to scheme.enter must keep that order.
 */
#include <algorithm>
#include <cmath>
#include <mutex>
#include <numbers>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>

#include "device_page_parts.h"
#include "icon_shapes.h"
#include "lvgl_main/backlight/kernel_pwm_backlight_controller.h"
#include "lvgl_main/i18n/i18n.h"
#include "lvgl_main/windows/common/drawn_icon.h"
#include "lvgl_main/windows/settings/lvgl_window_settings.h"
#include "lvgl_main/windows/settings/settings_page_scheme.h"
#include "tools/kv_store.h"
#include "tools/location_prefix.h"

namespace {

using namespace icon_shapes;

// The slider's values and the backlight percentages they map to.
constexpr int32_t slider_lowest = 8;
// Both ends lie inside the slider's own range of 0 to 100, so a drag can pass them;
// show_brightness then moves the slider back.
constexpr int32_t slider_highest = 92;
// The slider's low end still gives 20 percent, so this page cannot turn the backlight off.
constexpr int32_t backlight_lowest = 20;
constexpr int32_t backlight_highest = 100;
constexpr int32_t brightness_step = 10;
constexpr uint32_t first_focus_ms = 100;

// The widgets the page's callbacks and its refresh address.
enum PanelWidget : std::size_t {
    // Positions 0 to 2 are the parts of the Back button and 3 is the brightness card.
    brightness_slider = 4,
    clock_switch = 5,
    screen_off_switch = 6,
    time_format_switch = 7,
};

// Linear, with 8 giving 20 and 92 giving 100; 50 gives 20 + 42 * 80 / 84 = 60. Multiplying before
// the integer division keeps the precision, and the rest is dropped: 18 gives 29. The slider value
// must already be within its limits.
int32_t backlight_level(int32_t slider) {
    return backlight_lowest + (slider - slider_lowest) * (backlight_highest - backlight_lowest) /
                                  (slider_highest - slider_lowest);
}

// What to do after a time without input: the store's and the file's name of it, the idle time of the
// overlays (kept as it was for "none") and the "sleep_s" of the "ui" document.
struct IdleMode {
    std::string_view name;
    std::optional<int> timeout_ms;
    int sleep_s;
};

// Both times of a mode say the same in different units: 20000 ms here and 20 s.
constexpr IdleMode clock_mode{"clock_widget", 20000, 20};
constexpr IdleMode screen_off_mode{"off", 60000, 60};
constexpr IdleMode no_idle_mode{"none", std::nullopt, 0};

// A sun: a disc and eight rays.
bool sun_shape(int32_t x, int32_t y) {
    if (in_circle(x, y, 23, 23, 8.5)) return true;
    // The rays stand 45 degrees apart and run from 13 to 20 px off the centre. Their round ends
    // add 1.75, so they reach 21.75 and fit within the 23 px to the icon's edge.
    for (int ray = 0; ray < 8; ++ray) {
        const double angle = ray * std::numbers::pi / 4;
        const double c = std::cos(angle);
        const double s = std::sin(angle);
        if (on_segment(x, y, 23 + 13 * c, 23 + 13 * s, 23 + 20 * c, 23 + 20 * s, 3.5)) return true;
    }
    return false;
}

const lv_image_dsc_t* panel_icon() {
    static const DrawnIcon icon(46, 46, sun_shape);
    return icon.dsc();
}

bool time_format_24h() {
    // A missing entry, or any text other than "24h", counts as the 12-hour format.
    return KVStore::instance().get_string("time_format").value_or("12h") == "24h";
}

void focus_member(lv_obj_t* member) {
    lv_group_focus_obj(member);
}

}  // namespace

// The Panel page's part of the window: whether the backlight was missing when last asked for, so that a
// missing device is logged once and not at every slider step.
struct PanelPageState {
    bool backlight_missing = false;

    // Usable once scheme.enter has recorded the view. Setup calls show_brightness earlier than
    // that, which is why that function takes the slider as an argument.
    static std::vector<lv_obj_t*>& widgets(LvglWindowSettings& window) {
        return window.page_map[window.panel_nav].views.front().widgets;
    }
    static int32_t show_brightness(LvglWindowSettings& window, lv_obj_t* slider, int32_t value);
    static void apply_idle_mode(LvglWindowSettings& window, const IdleMode& mode);
    static void set_nav_look(LvglWindowSettings& window);

    static void on_slider_changed(lv_event_t* e);
    static void on_idle_switch_changed(lv_event_t* e);
    static void on_time_format_changed(lv_event_t* e);
};

// Shows value (limited to the slider's range) on the slider and sets the backlight to its level; answers
// the value shown. Without a backlight the slider still moves; the device is asked for again next time.
int32_t PanelPageState::show_brightness(LvglWindowSettings& window, lv_obj_t* slider, int32_t value) {
    PanelPageState& state = *window.panel_page;
    // A "+" click at 92 asks for 102, LVGL limits that to 100, and this brings it back to 92.
    const int32_t v = std::clamp(value, slider_lowest, slider_highest);
    // Setting the value from code raises no VALUE_CHANGED, so on_slider_changed is not entered
    // again from here.
    lv_slider_set_value(slider, v, LV_ANIM_OFF);
    try {
        KernelPWMBacklightController::instance().set_brightness(static_cast<float>(backlight_level(v)));
        // Cleared on success, so that a backlight lost again later is logged again.
        state.backlight_missing = false;
    } catch (const std::runtime_error& error) {
        if (!state.backlight_missing) {
            window.logger->get_logger()->warn("{} the brightness is kept for later: {}", function_prefix(),
                                              error.what());
        }
        state.backlight_missing = true;
    }
    return v;
}

// The idle time the overlays read and the "ui" document's "sleep_s" of a mode.
void PanelPageState::apply_idle_mode(LvglWindowSettings& window, const IdleMode& mode) {
    // With "none" the stored idle time stays as it is, and just "sleep_s" drops to 0.
    if (mode.timeout_ms) KVStore::instance().set_int("lvtimeout", *mode.timeout_ms);
    if (window.ui_state) {
        // Writing into the document needs the exclusive lock; a shared one would let readers see
        // it half changed.
        std::unique_lock lock(window.ui_state->lock);
        window.ui_state->state["sleep_s"] = mode.sleep_s;
    }
}

// The page's own looks in place of the window's nav-button styles.
void PanelPageState::set_nav_look(LvglWindowSettings& window) {
    // A style is removed for the exact state it was added with, hence one call for each. The looks
    // set below are local to this button, so other buttons using the window's styles are not
    // affected.
    lv_obj_t* nav = window.panel_nav;
    lv_obj_remove_style(nav, &window.nav_focus_style, LV_STATE_FOCUSED);
    lv_obj_remove_style(nav, &window.nav_focus_style, LV_STATE_FOCUS_KEY);
    lv_obj_remove_style(nav, &window.nav_default_style, LV_STATE_DEFAULT);
    lv_obj_remove_style(nav, &window.nav_selected_style, LV_STATE_USER_1);
    const lv_color_t bright = lv_color_hex(0xF27200);
    const lv_color_t dark = lv_color_hex(0x4C2400);
    for (const lv_style_selector_t selector : {LV_STATE_FOCUSED, LV_STATE_FOCUS_KEY}) {
        lv_obj_set_style_radius(nav, 33, selector);
        lv_obj_set_style_bg_color(nav, bright, selector);
    }
    lv_obj_set_style_radius(nav, 33, LV_STATE_DEFAULT);
    lv_obj_set_style_bg_color(nav, dark, LV_STATE_DEFAULT);
    lv_obj_set_style_bg_opa(nav, LV_OPA_COVER, LV_STATE_DEFAULT);
    lv_obj_set_style_outline_width(nav, 0, LV_STATE_DEFAULT);
    lv_obj_set_style_radius(nav, 33, LV_STATE_USER_1);
    lv_obj_set_style_bg_color(nav, dark, LV_STATE_USER_1);
    lv_obj_set_style_outline_width(nav, 3, LV_STATE_USER_1);
    lv_obj_set_style_outline_color(nav, lv_color_white(), LV_STATE_USER_1);
    lv_obj_set_style_outline_opa(nav, LV_OPA_COVER, LV_STATE_USER_1);
    // The negative pad draws the 3 px outline inside the button's edge, so selecting it takes no
    // room around it.
    lv_obj_set_style_outline_pad(nav, -3, LV_STATE_USER_1);
}

void PanelPageState::on_slider_changed(lv_event_t* e) {
    auto* window = static_cast<LvglWindowSettings*>(lv_event_get_user_data(e));
    lv_obj_t* slider = lv_event_get_target_obj(e);
    // The value shown is saved, not the raw one: a drag to 97 is stored as 92.
    const int32_t shown = show_brightness(*window, slider, lv_slider_get_value(slider));
    save_setting(*window->logger, "backlight.value", static_cast<int>(shown));
}

// The clock and the screen-off switch exclude each other; unchecking either leaves no idle mode.
void PanelPageState::on_idle_switch_changed(lv_event_t* e) {
    auto* window = static_cast<LvglWindowSettings*>(lv_event_get_user_data(e));
    const auto& w = widgets(*window);
    lv_obj_t* changed = lv_event_get_target_obj(e);
    // Stands for a switch that was just unchecked; a checked one replaces it below.
    const IdleMode* mode = &no_idle_mode;
    if (lv_obj_has_state(changed, LV_STATE_CHECKED)) {
        const bool clock = changed == w[clock_switch];
        mode = clock ? &clock_mode : &screen_off_mode;
        // Sends no event, so this callback does not run again for the other switch and overwrite
        // the new mode with "none". If the clock was on and screen-off is checked, the clock goes
        // off and "off" with 60 s applies.
        set_checked(w[clock ? screen_off_switch : clock_switch], false);
    }
    apply_idle_mode(*window, *mode);
    const std::string name(mode->name);
    KVStore::instance().set("timeout_widget", name);
    save_setting(*window->logger, "backlight.autoclock", name);
}

void PanelPageState::on_time_format_changed(lv_event_t* e) {
    auto* window = static_cast<LvglWindowSettings*>(lv_event_get_user_data(e));
    const std::string format = lv_obj_has_state(lv_event_get_target_obj(e), LV_STATE_CHECKED) ? "24h" : "12h";
    // time_format_24h reads this entry, so the next refresh agrees with the switch.
    KVStore::instance().set("time_format", format);
    save_setting(*window->logger, "time.format", format);
}

bool LvglWindowSettings::panel_ui_init() {
    // Has to exist before show_brightness runs further down, which dereferences it.
    panel_page = std::make_shared<PanelPageState>();
    SettingsPageScheme scheme(*this);
    panel_nav = scheme.nav_button({panel_icon(), i18n_get_text("window.settings.panel.btnname"),
                                   lv_color_hex(0xF27200), lv_color_hex(0x4C2400)});
    // Comes after nav_button, since it takes styles off the finished button.
    PanelPageState::set_nav_look(*this);
    lv_obj_t* page = scheme.page_container();
    const SettingsBackButton back = scheme.back_button(page);
    scheme.title(page, i18n_get_text("window.settings.panel.title"));
    lv_obj_t* row = scheme.card_row(page);

    const SliderCard brightness = create_slider_card(
        scheme, row, i18n_get_text("window.settings.panel.brightness.subtitle"), brightness_step);
    // The button's own scroll on focus would bring just the button into view; this brings the
    // whole card.
    lv_obj_add_event_cb(brightness.minus.button, scroll_card_into_view, LV_EVENT_FOCUSED, brightness.card);
    lv_obj_add_event_cb(brightness.slider, PanelPageState::on_slider_changed, LV_EVENT_VALUE_CHANGED, this);

    auto switch_card = [&](const char* subtitle, lv_event_cb_t changed) {
        return scheme.switch_card(row, i18n_get_text(subtitle), changed, this);
    };
    const SettingsSwitchCard clock_card =
        switch_card("window.settings.panel.autoclock.subtitle", PanelPageState::on_idle_switch_changed);
    const SettingsSwitchCard screen_off =
        switch_card("window.settings.panel.autosleep.subtitle", PanelPageState::on_idle_switch_changed);
    const SettingsSwitchCard time_format =
        switch_card("window.settings.panel.timeformat.subtitle", PanelPageState::on_time_format_changed);

    // A value beyond the slider's range is saved as the nearest end, which gives the same backlight.
    KVStore& store = KVStore::instance();
    // With nothing stored the slider starts at its highest value, which is full backlight.
    const int32_t shown = PanelPageState::show_brightness(
        *this, brightness.slider, store.get_int("backlight_value").value_or(slider_highest));
    save_setting(*logger, "backlight.value", static_cast<int>(shown));
    // A missing entry is treated as "none". An unknown name matches no branch, so both switches
    // stay off and no idle mode is applied.
    const std::string idle = store.get_string("timeout_widget").value_or("none");
    if (idle == clock_mode.name) {
        set_checked(clock_card.sw, true);
        PanelPageState::apply_idle_mode(*this, clock_mode);
    } else if (idle == screen_off_mode.name) {
        set_checked(screen_off.sw, true);
        PanelPageState::apply_idle_mode(*this, screen_off_mode);
    } else if (idle == no_idle_mode.name) {
        PanelPageState::apply_idle_mode(*this, no_idle_mode);
    }
    set_checked(time_format.sw, time_format_24h());

    lv_group_t* page_group = scheme.focus_group({back.button, brightness.minus.button, brightness.plus.button,
                                                 clock_card.card, screen_off.card, time_format.card},
                                                false);
    // Focus moves to the Back button by timer after this function has returned. By then the button
    // must belong to a group, or the call has no effect.
    run_once_after(back.button, first_focus_ms, focus_member);
    // Keep this list in step with PanelWidget: the slider must be at 4, the switches at 5 to 7.
    scheme.enter(panel_nav, {page,
                             page_group,
                             {back.icon, back.focused, back.button, brightness.card, brightness.slider,
                              clock_card.sw, screen_off.sw, time_format.sw}});
    // Never polled: the button always shows CHECKED.
    page_map[panel_nav].state = 1;
    return true;
}

bool LvglWindowSettings::panel_sps_update() {
    SettingsPageView* view = shown_view(panel_nav);
    if (!view) return false;
    // Read from the store each time, so a format changed elsewhere shows up here too; unlike the
    // idle switches, which keep what setup or a click gave them.
    set_checked(view->widgets[time_format_switch], time_format_24h());
    return true;
}
