#pragma once

// Switches: checkable objects whose knob slides to the right while CHECKED.
#include "lv/lv_types.h"

#ifdef __cplusplus
extern "C" {
#endif

extern const lv_obj_class_t lv_switch_class;

lv_obj_t* lv_switch_create(lv_obj_t* parent);

#ifdef __cplusplus
}
#endif
