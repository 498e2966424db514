#pragma once

#include "lvgl.h"

struct lv_theme_t {
    void (*apply_cb)(lv_theme_t* theme, lv_obj_t* obj);
    lv_theme_t* parent;  // applied first
    void* user_data;
    lv_display_t* disp;
    lv_color_t color_primary;
    lv_color_t color_secondary;
    const lv_font_t* font_small;
    const lv_font_t* font_normal;
    const lv_font_t* font_large;
    uint32_t flags;
};

namespace lv {

// Adds the styles of obj's display theme to obj (and of its parent themes first).
void theme_apply_styles(lv_obj_t* obj);

}  // namespace lv
