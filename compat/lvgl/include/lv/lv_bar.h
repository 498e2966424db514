#pragma once

// Bars: a value within a range, shown as an indicator over the background; the base of sliders.
#include "lv/lv_anim.h"
#include "lv/lv_types.h"

#ifdef __cplusplus
extern "C" {
#endif

typedef enum {
    LV_BAR_MODE_NORMAL,       // the indicator runs from the minimum to the value
    LV_BAR_MODE_SYMMETRICAL,  // from zero to the value
    LV_BAR_MODE_RANGE,        // from the start value to the value
} lv_bar_mode_t;

extern const lv_obj_class_t lv_bar_class;

lv_obj_t* lv_bar_create(lv_obj_t* parent);
// Clamped to the range (and to the start value in RANGE mode); ON animates the drawn value over the MAIN
// part's anim_duration, while the getter answers the new value at once.
void lv_bar_set_value(lv_obj_t* obj, int32_t value, lv_anim_enable_t anim);
// Only in RANGE mode.
void lv_bar_set_start_value(lv_obj_t* obj, int32_t start_value, lv_anim_enable_t anim);
// min > max reverses the bar; the value is clamped to the new range.
void lv_bar_set_range(lv_obj_t* obj, int32_t min, int32_t max);
void lv_bar_set_mode(lv_obj_t* obj, lv_bar_mode_t mode);
int32_t lv_bar_get_value(const lv_obj_t* obj);
int32_t lv_bar_get_start_value(const lv_obj_t* obj);
int32_t lv_bar_get_min_value(const lv_obj_t* obj);
int32_t lv_bar_get_max_value(const lv_obj_t* obj);
lv_bar_mode_t lv_bar_get_mode(lv_obj_t* obj);
bool lv_bar_is_symmetrical(lv_obj_t* obj);

#ifdef __cplusplus
}
#endif
