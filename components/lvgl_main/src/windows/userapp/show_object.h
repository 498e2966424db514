#pragma once

#include "lvgl.h"

// Shows or hides an object of the user-app window.
inline void show(lv_obj_t* obj, bool shown) {
    if (shown) {
        lv_obj_remove_flag(obj, LV_OBJ_FLAG_HIDDEN);
    } else {
        lv_obj_add_flag(obj, LV_OBJ_FLAG_HIDDEN);
    }
}
