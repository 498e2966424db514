#include "lvgl_main/windows/common/window_input.h"

#include "lvgl_main/managers/input_manager.h"

namespace {

void bind(lv_indev_t* device, lv_group_t* group) {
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
