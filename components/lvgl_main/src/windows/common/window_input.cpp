/*
 * Gives windows their common setup: handing a widget group to the input devices, making plain
 * black panels, and preparing the small white text style. Devices are looked up in the input
 * manager on every call, so a binding applies to those present at that moment.
 */
#include "lvgl_main/windows/common/window_input.h"

#include "lvgl_main/managers/input_manager.h"
#include "vormand_lvgl_fonts.h"

namespace {

void bind(lv_indev_t* device, lv_group_t* group) {
    // A null device is skipped, so callers can bind without knowing which devices exist.
    if (device) lv_indev_set_group(device, group);
}

}  // namespace

void bind_encoder_and_keypad(lv_group_t* group) {
    bind_encoder(group);
    bind_keypad(group);
}

void bind_encoder(lv_group_t* group) {
    bind(LvglInputManager::instance().encoder(), group);
}

void bind_keypad(lv_group_t* group) {
    bind(LvglInputManager::instance().keypad(), group);
}

void bind_all_input(lv_group_t* group) {
    bind_encoder_and_keypad(group);
    bind(LvglInputManager::instance().pointer(), group);
}

lv_obj_t* create_black_panel(lv_obj_t* parent, int32_t width, int32_t height) {
    lv_obj_t* panel = lv_obj_create(parent);
    lv_obj_remove_style_all(panel);
    lv_obj_set_size(panel, width, height);
    lv_obj_set_style_bg_color(panel, lv_color_black(), 0);
    lv_obj_set_style_bg_opa(panel, LV_OPA_COVER, 0);
    return panel;
}

lv_obj_t* create_window_screen(lv_obj_t* parent) {
    // A null display selects LVGL's default display. The result is a display-sized panel inside
    // parent, not a separate LVGL screen.
    lv_obj_t* screen = create_black_panel(parent, lv_display_get_horizontal_resolution(nullptr),
                                          lv_display_get_vertical_resolution(nullptr));
    lv_obj_center(screen);
    return screen;
}

void init_small_text_style(lv_style_t* style) {
    // Starts the style from empty, so this belongs before the style is first used; widgets keep a
    // pointer to it, so it must outlive them.
    lv_style_init(style);
    lv_style_set_text_font(style, &vormand_font_18);
    lv_style_set_text_color(style, lv_color_white());
}
