/*
 * Setters that first compare with the widget's present state and return if nothing would change,
 * which spares LVGL needless redraws on periodic refreshes.
 */
#include "lvgl_main/windows/common/unchanged_skipped.h"

#include <cstring>

void set_shown(lv_obj_t* obj, bool shown) {
    // The flag means the opposite of shown, so unequal values mean the widget is already right.
    if (lv_obj_has_flag(obj, LV_OBJ_FLAG_HIDDEN) != shown) return;
    if (shown) {
        lv_obj_remove_flag(obj, LV_OBJ_FLAG_HIDDEN);
    } else {
        lv_obj_add_flag(obj, LV_OBJ_FLAG_HIDDEN);
    }
}

void set_label_text(lv_obj_t* label, const char* text) {
    const char* shown = lv_label_get_text(label);
    if (shown != nullptr && std::strcmp(shown, text) == 0) return;
    lv_label_set_text(label, text);
}

void set_arc_angles(lv_obj_t* arc, int32_t start, int32_t end) {
    // The arc stores an angle above 360 less 360.
    const auto stored = [](int32_t angle) { return angle > 360 ? angle - 360 : angle; };
    // For 270 to 450 the end is compared as 90; comparing with 450 would never match.
    if (lv_arc_get_angle_start(arc) == stored(start) && lv_arc_get_angle_end(arc) == stored(end)) return;
    lv_arc_set_angles(arc, start, end);
}
