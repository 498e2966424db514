#include "lvgl.h"

// Called from a test so that the C build of the header is linked and exercised.
int lvgl_c_header_check(void) {
    lv_obj_t* obj = lv_obj_create(lv_screen_active());
    lv_obj_add_flag(obj, LV_OBJ_FLAG_CHECKABLE);
    lv_obj_set_style_bg_color(obj, lv_color_hex(0x112233), LV_PART_MAIN | LV_STATE_CHECKED);
    lv_obj_set_size(obj, lv_pct(50), LV_SIZE_CONTENT);
    int ok = lv_obj_has_flag(obj, LV_OBJ_FLAG_CHECKABLE) && sizeof(lv_anim_t) >= 120;
    lv_obj_delete(obj);
    return ok;
}
