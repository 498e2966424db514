#pragma once

// Buttons: objects sized to their content, not scrollable, members of the default group.
#include "lv/lv_types.h"

#ifdef __cplusplus
extern "C" {
#endif

extern const lv_obj_class_t lv_button_class;

lv_obj_t* lv_button_create(lv_obj_t* parent);

#ifdef __cplusplus
}
#endif
