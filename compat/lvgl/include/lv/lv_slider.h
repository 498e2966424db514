#pragma once

// Sliders: bars with a knob that a pointer drags and keys move.
#include "lv/lv_anim.h"
#include "lv/lv_bar.h"
#include "lv/lv_types.h"

#ifdef __cplusplus
extern "C" {
#endif

typedef enum {
    LV_SLIDER_MODE_NORMAL = LV_BAR_MODE_NORMAL,
    LV_SLIDER_MODE_SYMMETRICAL = LV_BAR_MODE_SYMMETRICAL,
    LV_SLIDER_MODE_RANGE = LV_BAR_MODE_RANGE,
} lv_slider_mode_t;

extern const lv_obj_class_t lv_slider_class;

lv_obj_t* lv_slider_create(lv_obj_t* parent);
// As lv_bar_set_value: an unchanged value does nothing, OFF cancels a running value animation.
void lv_slider_set_value(lv_obj_t* obj, int32_t value, lv_anim_enable_t anim);
// The left knob in RANGE mode.
void lv_slider_set_left_value(lv_obj_t* obj, int32_t value, lv_anim_enable_t anim);
void lv_slider_set_range(lv_obj_t* obj, int32_t min, int32_t max);
void lv_slider_set_mode(lv_obj_t* obj, lv_slider_mode_t mode);
// The value set last, also while its animation runs.
int32_t lv_slider_get_value(const lv_obj_t* obj);
int32_t lv_slider_get_left_value(const lv_obj_t* obj);
int32_t lv_slider_get_min_value(const lv_obj_t* obj);
int32_t lv_slider_get_max_value(const lv_obj_t* obj);
lv_slider_mode_t lv_slider_get_mode(lv_obj_t* slider);
// True while a pointer drags the knob.
bool lv_slider_is_dragged(const lv_obj_t* obj);
bool lv_slider_is_symmetrical(lv_obj_t* obj);

#ifdef __cplusplus
}
#endif
