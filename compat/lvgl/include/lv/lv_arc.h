#pragma once

// Arcs: a background arc and an indicator arc, in degrees clockwise from 3 o'clock.
#include "lv/lv_types.h"

#ifdef __cplusplus
extern "C" {
#endif

typedef enum {
    LV_ARC_MODE_NORMAL,       // the indicator runs from the background's start to the value
    LV_ARC_MODE_SYMMETRICAL,  // from the background's middle to the value
    LV_ARC_MODE_REVERSE,      // from the value to the background's end
} lv_arc_mode_t;

extern const lv_obj_class_t lv_arc_class;

lv_obj_t* lv_arc_create(lv_obj_t* parent);
// The single-angle setters take 360 once from a value above 360.
void lv_arc_set_start_angle(lv_obj_t* obj, lv_value_precise_t start);
void lv_arc_set_end_angle(lv_obj_t* obj, lv_value_precise_t end);
// The indicator's angles; the end is set first.
void lv_arc_set_angles(lv_obj_t* obj, lv_value_precise_t start, lv_value_precise_t end);
void lv_arc_set_bg_start_angle(lv_obj_t* obj, lv_value_precise_t start);
void lv_arc_set_bg_end_angle(lv_obj_t* obj, lv_value_precise_t end);
void lv_arc_set_bg_angles(lv_obj_t* obj, lv_value_precise_t start, lv_value_precise_t end);
// An offset added to every angle when drawing.
void lv_arc_set_rotation(lv_obj_t* obj, int32_t rotation);
void lv_arc_set_mode(lv_obj_t* obj, lv_arc_mode_t type);
// Clamped to the range; sets the indicator's angles from the value.
void lv_arc_set_value(lv_obj_t* obj, int32_t value);
void lv_arc_set_range(lv_obj_t* obj, int32_t min, int32_t max);
lv_value_precise_t lv_arc_get_angle_start(lv_obj_t* obj);
lv_value_precise_t lv_arc_get_angle_end(lv_obj_t* obj);
lv_value_precise_t lv_arc_get_bg_angle_start(lv_obj_t* obj);
lv_value_precise_t lv_arc_get_bg_angle_end(lv_obj_t* obj);
int32_t lv_arc_get_value(const lv_obj_t* obj);
int32_t lv_arc_get_min_value(const lv_obj_t* obj);
int32_t lv_arc_get_max_value(const lv_obj_t* obj);
lv_arc_mode_t lv_arc_get_mode(const lv_obj_t* obj);
int32_t lv_arc_get_rotation(const lv_obj_t* obj);

#ifdef __cplusplus
}
#endif
