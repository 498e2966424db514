/*
 * Builds the cards and buttons that several device pages share, with the LVGL callbacks behind
 * them. What a step button or a one-shot timer needs lives in a heap record passed as user data; a
 * DELETE callback on the widget frees it, so the widget in effect owns it. A step click moves the
 * slider and then sends VALUE_CHANGED, which leaves applying and saving the value to the page's
 * own slider callback. The save overloads all end in one template that writes the value and logs a
 * failed write.
 */
#include "device_page_parts.h"

#include <mutex>
#include <shared_mutex>

#include "devices/switchable_dev.h"
#include "tools/location_prefix.h"
#include "tools/toml_file_parser.h"

namespace {

constexpr int32_t wide_card_width = 280;

lv_color_t button_grey() {
    return lv_color_hex(0x363636);
}

// What a one-shot timer carries: the object it acts on and what it does.
struct OnceAfter {
    lv_obj_t* obj;
    void (*action)(lv_obj_t*);
    // Filled in after construction, because creating the timer already needs this record as its
    // user data.
    lv_timer_t* timer = nullptr;
};

// What a step button carries: its window, its slider and the step.
struct SliderStep {
    const LvglWindowSettings* window;
    lv_obj_t* slider;
    int32_t delta;
};

void on_step_clicked(lv_event_t* e) {
    const auto* step = static_cast<const SliderStep*>(lv_event_get_user_data(e));
    if (SettingsPageScheme::leaving(*step->window)) return;
    // LVGL limits the sum to the slider's range, so a step of 10 from 95 ends at 100 and not at
    // 105.
    lv_slider_set_value(step->slider, lv_slider_get_value(step->slider) + step->delta, LV_ANIM_ON);
    // Setting a slider from code raises no event. Without this line the page would never hear of
    // the new value, and the step would be neither applied nor saved.
    lv_obj_send_event(step->slider, LV_EVENT_VALUE_CHANGED, nullptr);
}

void on_step_deleted(lv_event_t* e) {
    delete static_cast<SliderStep*>(lv_event_get_user_data(e));
}

// Both callbacks share one record, which lives as long as the button. The record holds bare
// pointers, so the window and the slider must still exist whenever the button can be clicked.
void add_step(const LvglWindowSettings& window, lv_obj_t* button, lv_obj_t* slider, int32_t delta) {
    auto* step = new SliderStep{&window, slider, delta};
    lv_obj_add_event_cb(button, on_step_clicked, LV_EVENT_CLICKED, step);
    lv_obj_add_event_cb(button, on_step_deleted, LV_EVENT_DELETE, step);
}

// The object went away before the time was up. Deleting the timer here keeps on_once_due from
// running with a dead object and a freed record.
void on_once_target_deleted(lv_event_t* e) {
    auto* once = static_cast<OnceAfter*>(lv_event_get_user_data(e));
    lv_timer_delete(once->timer);
    delete once;
}

void on_once_due(lv_timer_t* timer) {
    auto* once = static_cast<OnceAfter*>(lv_timer_get_user_data(timer));
    // The delete hook goes first because the action may itself delete the object; the hook would
    // then delete the timer and the record a second time. Matching on the user data as well leaves
    // other pending actions of the same object in place.
    lv_obj_remove_event_cb_with_user_data(once->obj, on_once_target_deleted, once);
    lv_timer_delete(timer);
    once->action(once->obj);
    // The record is freed last, since the call above still reads the action and the object from
    // it.
    delete once;
}

template <class T>
void save(ILogger& logger, const std::string& key, const T& value) {
    if (!tools::TomlFileParser::set<T>(key, value)) {
        logger.get_logger()->warn("{} {} could not be saved", function_prefix(), key);
    }
}

}  // namespace

// The member pointer picks the flag, so one function serves both has_eth_ip and hdmi_signal. The
// lock ends with the return, so the answer is a snapshot that may already be old when it is used.
bool status_flag(GuardedBasicStatus* source, std::optional<bool> BasicStatus::*flag) {
    if (!source) return false;
    std::shared_lock lock(source->lock);
    return (source->status.*flag).value_or(false);
}

void save_setting(ILogger& logger, const std::string& key, int value) {
    save(logger, key, value);
}

void save_setting(ILogger& logger, const std::string& key, bool value) {
    save(logger, key, value);
}

// Callers should pass a real std::string: a bare string literal converts to bool before it
// converts to std::string, and would pick the overload above.
void save_setting(ILogger& logger, const std::string& key, const std::string& value) {
    save(logger, key, value);
}

void switch_device_on_change(lv_event_t* e) {
    auto* device = static_cast<ISwitchableDev*>(lv_event_get_user_data(e));
    // Without a device a click changes just the look of the switch.
    if (!device) return;
    if (lv_obj_has_state(lv_event_get_target_obj(e), LV_STATE_CHECKED)) {
        (void)device->enable();
    } else {
        (void)device->disable();
    }
}

// Because no event goes out, a page refresh can call this without setting off
// switch_device_on_change and switching the device again.
void set_checked(lv_obj_t* obj, bool checked) {
    if (checked) {
        lv_obj_add_state(obj, LV_STATE_CHECKED);
    } else {
        lv_obj_remove_state(obj, LV_STATE_CHECKED);
    }
}

lv_obj_t* create_wide_card(lv_obj_t* row) {
    lv_obj_t* card = lv_obj_create(row);
    // Must come before the setters below, as it also drops local styles. It leaves the background
    // transparent, which is why the opacity is set along with the colour.
    lv_obj_remove_style_all(card);
    lv_obj_set_style_bg_color(card, lv_color_black(), 0);
    lv_obj_set_style_bg_opa(card, LV_OPA_COVER, 0);
    lv_obj_set_size(card, wide_card_width, lv_pct(100));
    lv_obj_set_style_radius(card, 33, 0);
    lv_obj_set_style_border_width(card, 4, 0);
    lv_obj_set_style_border_color(card, lv_color_white(), 0);
    lv_obj_remove_flag(card, LV_OBJ_FLAG_CLICKABLE);
    lv_obj_remove_flag(card, LV_OBJ_FLAG_SCROLLABLE);
    return card;
}

StepButton create_step_button(lv_obj_t* parent, const char* text, lv_style_t* label_style) {
    StepButton step;
    step.button = lv_obj_create(parent);
    lv_obj_remove_style_all(step.button);
    lv_obj_set_size(step.button, 35, 26);
    lv_obj_set_style_bg_color(step.button, button_grey(), 0);
    lv_obj_set_style_bg_opa(step.button, LV_OPA_COVER, 0);
    lv_obj_set_style_radius(step.button, 6, 0);
    // Just the colour differs while focused; opacity and radius carry over from the default state.
    lv_obj_set_style_bg_color(step.button, lv_color_hex(0x929292), LV_STATE_FOCUSED);
    lv_obj_add_flag(step.button, LV_OBJ_FLAG_CLICKABLE);
    lv_obj_add_flag(step.button, LV_OBJ_FLAG_SCROLL_ON_FOCUS);
    lv_obj_remove_flag(step.button, LV_OBJ_FLAG_SCROLLABLE);
    step.label = lv_label_create(step.button);
    lv_obj_add_style(step.label, label_style, 0);
    lv_label_set_text(step.label, text);
    lv_obj_center(step.label);
    return step;
}

SliderCard create_slider_card(SettingsPageScheme& scheme, lv_obj_t* row, const char* subtitle, int32_t step) {
    SliderCard made;
    made.card = create_wide_card(row);
    lv_obj_t* sub = lv_label_create(made.card);
    lv_obj_add_style(sub, scheme.title_style(), 0);
    lv_label_set_text(sub, subtitle);
    // The subtitle is placed before the buttons because lv_obj_align_to reads its position once.
    // The buttons would not follow a later change of its text.
    lv_obj_align(sub, LV_ALIGN_TOP_MID, 0, 20);
    made.minus = create_step_button(made.card, "-", scheme.ip_style());
    lv_obj_align_to(made.minus.button, sub, LV_ALIGN_OUT_LEFT_MID, -15, 0);
    made.plus = create_step_button(made.card, "+", scheme.ip_style());
    lv_obj_align_to(made.plus.button, sub, LV_ALIGN_OUT_RIGHT_MID, 15, 0);

    made.slider = lv_slider_create(made.card);
    // The card is 280 wide with a 4 px border on each side, which leaves 272 inside, so a centred
    // slider of 250 has 11 px free on either side.
    lv_obj_set_size(made.slider, 250, 40);
    lv_obj_align(made.slider, LV_ALIGN_BOTTOM_MID, 0, -20);
    lv_obj_set_style_border_color(made.slider, button_grey(), LV_PART_MAIN);
    lv_obj_set_style_border_width(made.slider, 3, LV_PART_MAIN);
    lv_obj_set_style_radius(made.slider, 20, LV_PART_MAIN);
    lv_obj_set_style_anim_duration(made.slider, 500, LV_PART_MAIN);
    lv_obj_set_style_pad_left(made.slider, 0, LV_PART_MAIN);
    lv_obj_set_style_pad_right(made.slider, 0, LV_PART_MAIN);
    lv_obj_set_style_bg_color(made.slider, lv_color_white(), LV_PART_INDICATOR);
    lv_obj_set_style_bg_opa(made.slider, LV_OPA_COVER, LV_PART_INDICATOR);
    lv_obj_set_style_radius(made.slider, 7, LV_PART_INDICATOR);
    lv_obj_set_style_pad_all(made.slider, 0, LV_PART_KNOB);
    lv_obj_set_style_translate_x(made.slider, 0, LV_PART_KNOB);

    add_step(scheme.window(), made.minus.button, made.slider, -step);
    add_step(scheme.window(), made.plus.button, made.slider, step);
    for (lv_obj_t* part : {made.card, made.minus.button, made.plus.button}) scheme.window_bubbler().add(part);
    return made;
}

void scroll_card_into_view(lv_event_t* e) {
    lv_obj_scroll_to_view(static_cast<lv_obj_t*>(lv_event_get_user_data(e)), LV_ANIM_ON);
}

void run_once_after(lv_obj_t* obj, uint32_t ms, void (*action)(lv_obj_t*)) {
    auto* once = new OnceAfter{obj, action};
    // The timer cannot fire before its pointer is stored: LVGL runs timers from its handler on
    // this same thread, not from within lv_timer_create.
    once->timer = lv_timer_create(on_once_due, ms, once);
    lv_obj_add_event_cb(obj, on_once_target_deleted, LV_EVENT_DELETE, once);
}
