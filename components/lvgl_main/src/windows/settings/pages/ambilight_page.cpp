#include <algorithm>
#include <memory>
#include <string>

#include "device_page_parts.h"
#include "icon_shapes.h"
#include "led_strip/ambilight_brightness_table.h"
#include "led_strip/brightness_level.h"
#include "lvgl_main/event_bubble/event_bubble_policies.h"
#include "lvgl_main/i18n/i18n.h"
#include "lvgl_main/windows/common/drawn_icon.h"
#include "lvgl_main/windows/common/window_input.h"
#include "lvgl_main/windows/settings/lvgl_window_settings.h"
#include "lvgl_main/windows/settings/settings_page_scheme.h"
#include "tools/kv_store.h"
#include "tools/toml_file_parser.h"

namespace {

using namespace icon_shapes;

// The levels of the slider are those of the "ledstrip" endpoint and strip.value.
constexpr int32_t lowest_level = al_lowest_level;
constexpr int32_t highest_level = al_highest_level;
constexpr int32_t level_step = 10;
// The counts the buttons step through.
constexpr int lowest_count = 1;
constexpr int highest_count = 99;
constexpr uint32_t build_timers_ms = 33;

// The widgets the page's callbacks and its refresh address.
enum AmbilightWidget : std::size_t {
    horizontal_card = 3,
    horizontal_count = 4,
    vertical_card = 5,
    vertical_count = 6,
    brightness_card = 11,
    switch_card = 12,
    brightness_slider = 13,
    strip_switch = 14,
};

// One of the four count buttons: the store and file keys of its count, the label that shows it, the
// button itself and its step.
struct CountStep {
    const char* store_key;
    const char* config_key;
    std::size_t label;
    std::size_t button;
    int delta;
};

constexpr CountStep horizontal_minus{"led_strip_hor_num", "strip.hor", horizontal_count, 7, -1};
constexpr CountStep horizontal_plus{"led_strip_hor_num", "strip.hor", horizontal_count, 8, 1};
constexpr CountStep vertical_minus{"led_strip_ver_num", "strip.ver", vertical_count, 9, -1};
constexpr CountStep vertical_plus{"led_strip_ver_num", "strip.ver", vertical_count, 10, 1};

// A screen with rays of light around it.
bool glow_shape(int32_t x, int32_t y) {
    const bool screen = on_frame(x, y, 11, 12, 32, 24, 3);
    const bool stand = in_rect(x, y, 24, 36, 6, 5) || in_rect(x, y, 17, 41, 20, 3);
    bool rays = false;
    for (const int32_t at : {17, 27, 37}) rays = rays || on_segment(x, y, at, 8, at, 3, 3);
    for (const int32_t at : {17, 24, 31}) {
        rays = rays || on_segment(x, y, 7, at, 2, at, 3) || on_segment(x, y, 47, at, 52, at, 3);
    }
    rays = rays || on_segment(x, y, 7, 8, 3, 4, 3) || on_segment(x, y, 47, 8, 51, 4, 3);
    return screen || stand || rays;
}

const lv_image_dsc_t* ambilight_icon() {
    static const DrawnIcon icon(54, 54, glow_shape);
    return icon.dsc();
}

// The parameter of the switch's VALUE_CHANGED that shows the stored state after a build.
int showing_stored_state = 0;

void show_stored_state(lv_obj_t* strip_switch) {
    lv_obj_send_event(strip_switch, LV_EVENT_VALUE_CHANGED, &showing_stored_state);
}

// Whether the file's strip.value is a level of this LED brightness: a user's level, which a start keeps
// though the slider shows the smallest level of the brightness.
bool saved_level_gives(int led_brightness) {
    const auto saved = tools::TomlFileParser::get<int>("strip.value");
    return saved && *saved >= lowest_level && *saved <= highest_level &&
           al_level_to_brightness(*saved) == led_brightness;
}

}  // namespace

// The Ambilight page's part of the window: the bubbler that carries the count buttons' clicks to their
// holders.
struct AmbilightPageState {
    std::shared_ptr<LvSettingsPolicy> button_policy = std::make_shared<LvSettingsPolicy>();
    std::shared_ptr<LvEventBubbler> button_bubbler = std::make_shared<LvEventBubbler>();

    struct CountCard {
        lv_obj_t* card = nullptr;
        lv_obj_t* count = nullptr;
        lv_obj_t* minus = nullptr;
        lv_obj_t* plus = nullptr;
    };

    static std::vector<lv_obj_t*>& widgets(LvglWindowSettings& window) {
        return window.page_map[window.al_nav].views.front().widgets;
    }
    static CountCard count_card(LvglWindowSettings& window, SettingsPageScheme& scheme, lv_obj_t* row,
                                const char* subtitle, const CountStep& minus, const CountStep& plus);
    static lv_obj_t* count_button(LvglWindowSettings& window, SettingsPageScheme& scheme, lv_obj_t* card,
                                  lv_obj_t* subtitle, const CountStep& step);
    static void store_level(LvglWindowSettings& window, int32_t level);

    static void on_count_clicked(lv_event_t* e);
    static void on_slider_changed(lv_event_t* e);
    static void on_switch_changed(lv_event_t* e);
};

// The button sits centred in a larger holder, which takes the clicks of both (through the button
// bubbler) and steps the count.
lv_obj_t* AmbilightPageState::count_button(LvglWindowSettings& window, SettingsPageScheme& scheme,
                                           lv_obj_t* card, lv_obj_t* subtitle, const CountStep& step) {
    lv_obj_t* holder = create_black_panel(card, 65, 46);
    lv_obj_add_flag(holder, LV_OBJ_FLAG_CLICKABLE);
    lv_obj_remove_flag(holder, LV_OBJ_FLAG_SCROLLABLE);
    lv_obj_align_to(holder, subtitle, step.delta < 0 ? LV_ALIGN_OUT_LEFT_MID : LV_ALIGN_OUT_RIGHT_MID, 0, 0);
    lv_obj_set_user_data(holder, const_cast<CountStep*>(&step));
    lv_obj_add_event_cb(holder, on_count_clicked, LV_EVENT_CLICKED, &window);
    scheme.window_bubbler().add(holder);

    const StepButton button = create_step_button(holder, step.delta < 0 ? "-" : "+", &window.ip_style);
    lv_obj_center(button.button);
    lv_obj_add_flag(button.label, LV_OBJ_FLAG_CLICKABLE);
    lv_obj_add_event_cb(button.button, scroll_card_into_view, LV_EVENT_FOCUSED, card);
    AmbilightPageState& state = *window.al_page;
    state.button_bubbler->add(button.button);
    state.button_bubbler->add(button.label);
    return button.button;
}

AmbilightPageState::CountCard AmbilightPageState::count_card(LvglWindowSettings& window,
                                                             SettingsPageScheme& scheme, lv_obj_t* row,
                                                             const char* subtitle, const CountStep& minus,
                                                             const CountStep& plus) {
    CountCard made;
    made.card = create_wide_card(row);
    scheme.window_bubbler().add(made.card);
    lv_obj_t* sub = lv_label_create(made.card);
    lv_obj_add_style(sub, &window.title_style, 0);
    lv_label_set_text(sub, subtitle);
    lv_obj_align(sub, LV_ALIGN_TOP_MID, 0, 20);
    made.minus = count_button(window, scheme, made.card, sub, minus);
    made.plus = count_button(window, scheme, made.card, sub, plus);

    lv_obj_t* box = lv_obj_create(made.card);
    lv_obj_set_size(box, 78, 40);
    lv_obj_set_style_bg_color(box, lv_color_hex(0x363636), 0);
    lv_obj_set_style_radius(box, 20, 0);
    lv_obj_remove_flag(box, LV_OBJ_FLAG_SCROLLABLE);
    lv_obj_align(box, LV_ALIGN_BOTTOM_RIGHT, -30, -15);
    scheme.window_bubbler().add(box);
    made.count = lv_label_create(box);
    lv_obj_add_style(made.count, &window.ip_style, 0);
    const int count = KVStore::instance().get_int(minus.store_key).value_or(lowest_count);
    lv_label_set_text(made.count, std::to_string(count).c_str());
    lv_obj_center(made.count);

    lv_obj_t* caption = lv_label_create(made.card);
    lv_obj_add_style(caption, &window.ip_style, 0);
    lv_label_set_text(caption, i18n_get_text("window.settings.ambilight.text.lednum"));
    lv_obj_align_to(caption, box, LV_ALIGN_OUT_LEFT_MID, -30, 0);
    return made;
}

// Stores a level of the slider's range as the LED brightness and in strip.value.
void AmbilightPageState::store_level(LvglWindowSettings& window, int32_t level) {
    KVStore::instance().set_int("led_strip_brightness", al_level_to_brightness(level));
    save_setting(*window.logger, "strip.value", static_cast<int>(level));
}

// Steps a count within 1 ... 99; a missing or unreadable count counts as 1.
void AmbilightPageState::on_count_clicked(lv_event_t* e) {
    auto* window = static_cast<LvglWindowSettings*>(lv_event_get_user_data(e));
    if (SettingsPageScheme::leaving(*window)) return;
    lv_obj_t* holder = lv_event_get_current_target_obj(e);
    const auto& step = *static_cast<const CountStep*>(lv_obj_get_user_data(holder));
    const auto& w = widgets(*window);
    lv_group_focus_obj(w[step.button]);
    const auto count = KVStore::instance().get_int(step.store_key);
    int next = 0;
    if (step.delta > 0) {
        const int current = count.value_or(lowest_count);
        if (current >= highest_count) return;
        next = current + 1;
    } else {
        if (!count || *count <= lowest_count) return;
        next = *count - 1;
    }
    lv_label_set_text(w[step.label], std::to_string(next).c_str());
    KVStore::instance().set_int(step.store_key, next);
    save_setting(*window->logger, step.config_key, next);
}

// A value beyond the levels is put back to the nearest one, which is stored like any other, so the
// strip always has the brightness the slider shows.
void AmbilightPageState::on_slider_changed(lv_event_t* e) {
    auto* window = static_cast<LvglWindowSettings*>(lv_event_get_user_data(e));
    lv_obj_t* slider = lv_event_get_target_obj(e);
    const int32_t value = lv_slider_get_value(slider);
    const int32_t level = std::clamp(value, lowest_level, highest_level);
    if (level != value) lv_slider_set_value(slider, level, LV_ANIM_OFF);
    store_level(*window, level);
}

// The strip off shows the count cards, on the brightness card; the refresh then brings the switch card
// back into view. A user's change is also written to the configuration.
void AmbilightPageState::on_switch_changed(lv_event_t* e) {
    auto* window = static_cast<LvglWindowSettings*>(lv_event_get_user_data(e));
    const bool on = lv_obj_has_state(lv_event_get_target_obj(e), LV_STATE_CHECKED);
    const auto& w = widgets(*window);
    set_shown(w[horizontal_card], !on);
    set_shown(w[vertical_card], !on);
    set_shown(w[brightness_card], on);
    KVStore& store = KVStore::instance();
    store.set_bool("led_strip_on", on);
    if (on) store.set_bool("led_strip_need_update", true);
    // After a build the file is only brought in step with the store, not rewritten with what it holds.
    if (lv_event_get_param(e) != &showing_stored_state ||
        tools::TomlFileParser::get<bool>("strip.state") != on)
        save_setting(*window->logger, "strip.state", on);
    store.set_bool("al_need_redraw", true);
}

bool LvglWindowSettings::al_ui_init() {
    al_page = std::make_shared<AmbilightPageState>();
    al_page->button_bubbler->set_policy(al_page->button_policy);
    SettingsPageScheme scheme(*this);
    al_nav = scheme.nav_button(
        {ambilight_icon(), i18n_get_text("window.settings.ambilight.btnname"), std::nullopt, std::nullopt});
    lv_obj_t* page = scheme.page_container();
    const SettingsBackButton back = scheme.back_button(page);
    scheme.title(page, i18n_get_text("window.settings.ambilight.title"));
    lv_obj_t* row = scheme.card_row(page);

    const auto horizontal = AmbilightPageState::count_card(
        *this, scheme, row, i18n_get_text("window.settings.ambilight.horizontal.subtitle"), horizontal_minus,
        horizontal_plus);
    const auto vertical = AmbilightPageState::count_card(
        *this, scheme, row, i18n_get_text("window.settings.ambilight.vertical.subtitle"), vertical_minus,
        vertical_plus);
    const SettingsSwitchCard strip =
        scheme.switch_card(row, i18n_get_text("window.settings.ambilight.switch.subpages"),
                           AmbilightPageState::on_switch_changed, this);
    KVStore& store = KVStore::instance();
    set_checked(strip.sw, store.get_bool("led_strip_on").value_or(false));

    const SliderCard brightness = create_slider_card(
        scheme, row, i18n_get_text("window.settings.ambilight.brightness.subtitle"), level_step);
    for (lv_obj_t* button : {brightness.minus.button, brightness.plus.button}) {
        lv_obj_add_event_cb(button, scroll_card_into_view, LV_EVENT_FOCUSED, brightness.card);
    }
    lv_obj_add_event_cb(brightness.slider, AmbilightPageState::on_slider_changed, LV_EVENT_VALUE_CHANGED,
                        this);

    // The slider shows the smallest level of the LED brightness, which maps back onto that brightness
    // exactly; strip.value gets that level unless it holds another level of the same brightness.
    const int led_brightness = store.get_int("led_strip_brightness").value_or(ambilight_highest_brightness);
    const int32_t level = al_brightness_to_level(led_brightness);
    lv_slider_set_value(brightness.slider, level, LV_ANIM_OFF);
    const int level_brightness = al_level_to_brightness(level);
    store.set_int("led_strip_brightness", level_brightness);
    if (!saved_level_gives(level_brightness)) save_setting(*logger, "strip.value", static_cast<int>(level));

    lv_group_t* page_group =
        scheme.focus_group({back.button, horizontal.minus, horizontal.plus, vertical.minus, vertical.plus,
                            strip.card, brightness.minus.button, brightness.plus.button});
    // Shows the cards of the stored state, once after every build.
    run_once_after(strip.sw, build_timers_ms, show_stored_state);
    scheme.enter(al_nav, {page,
                          page_group,
                          {back.icon, back.focused, back.button, horizontal.card, horizontal.count,
                           vertical.card, vertical.count, horizontal.minus, horizontal.plus, vertical.minus,
                           vertical.plus, brightness.card, strip.card, brightness.slider, strip.sw}});
    return true;
}

bool LvglWindowSettings::al_sps_update() {
    SettingsPageView* view = shown_view(al_nav);
    if (!view) return false;
    const auto& w = view->widgets;
    KVStore& store = KVStore::instance();
    if (store.get_bool("al_need_redraw").value_or(false)) {
        lv_obj_scroll_to_view(w[switch_card], LV_ANIM_ON);
        store.set_bool("al_need_redraw", false);
    }
    set_checked(w[strip_switch], store.get_bool("led_strip_on").value_or(false));
    set_label_text(w[horizontal_count],
                   std::to_string(store.get_int("led_strip_hor_num").value_or(0)).c_str());
    set_label_text(w[vertical_count], std::to_string(store.get_int("led_strip_ver_num").value_or(0)).c_str());
    return true;
}
