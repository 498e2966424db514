#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "lvgl.h"
#include "lvgl_main/event_bubble/event_bubbler.h"
#include "lvgl_main/windows/common/unchanged_skipped.h"
#include "lvgl_main/windows/settings/settings_page_scheme.h"
#include "monitor/basic_status.h"
#include "tools/logger.h"
#include "ui_app/guarded_state.h"

// What the device pages (Ethernet, USB, HDMI, Panel, Ambilight) build from besides the common page
// scheme. UI thread only.

// The VALUE_CHANGED callback of a switch whose user data is the ISwitchableDev it switches: enable()
// while the switch is CHECKED, disable() otherwise. The device's answer is not looked at: the page's
// refresh shows what the device then reports.
void switch_device_on_change(lv_event_t* e);

// A flag of the status copy, read under its read lock; false without a copy or a value.
bool status_flag(GuardedBasicStatus* source, std::optional<bool> BasicStatus::*flag);

// Writes a setting to the configuration file at once; a write that fails is logged and otherwise
// changes nothing (the store and the screen keep the new value).
void save_setting(ILogger& logger, const std::string& key, int value);
void save_setting(ILogger& logger, const std::string& key, bool value);
void save_setting(ILogger& logger, const std::string& key, const std::string& value);

// Sets or clears the checked state; sends no event.
void set_checked(lv_obj_t* obj, bool checked);

// A card of its own kind: no default styles, black, 280 px wide and as high as the card row, radius 33,
// a 4 px white border, not clickable, no focused look.
lv_obj_t* create_wide_card(lv_obj_t* row);

// A small grey button (35 x 26, #363636, radius 6, #929292 while focused, scrolled into view on focus)
// with a centred label in label_style.
struct StepButton {
    lv_obj_t* button = nullptr;
    lv_obj_t* label = nullptr;
};
StepButton create_step_button(lv_obj_t* parent, const char* text, lv_style_t* label_style);

// A wide card with a subtitle (title style) at the top, a "-" button left of it and a "+" button right
// of it (15 px off, IP style), and a 250 x 40 slider along the bottom (LVGL's range 0 ... 100, 500 ms
// value animation). A click on "-" or "+" moves the slider by step (animated) and sends it
// VALUE_CHANGED, unless the window is being left. The card and its buttons join the window's bubbler, so
// that a long press on them leaves the window; the slider does not (a long drag is no long press).
struct SliderCard {
    lv_obj_t* card = nullptr;
    StepButton minus;
    StepButton plus;
    lv_obj_t* slider = nullptr;
};
SliderCard create_slider_card(SettingsPageScheme& scheme, lv_obj_t* row, const char* subtitle, int32_t step);

// The FOCUSED callback of a button whose user data is the card it lies on: scrolls the card into view.
void scroll_card_into_view(lv_event_t* e);

// Runs action(obj) once, ms from now, unless obj is deleted first.
void run_once_after(lv_obj_t* obj, uint32_t ms, void (*action)(lv_obj_t*));
