#pragma once

// The layout pass: sizes, positions and flex placement of a screen's objects.
#include <cstdint>

#include "lvgl.h"

namespace lv {

bool is_pct(int32_t v);
int32_t pct_value(int32_t v);
int32_t border_left(const lv_obj_t* obj);
int32_t border_right(const lv_obj_t* obj);
int32_t border_top(const lv_obj_t* obj);
int32_t border_bottom(const lv_obj_t* obj);

// Sets obj's coordinates; a changed size queues LV_EVENT_SIZE_CHANGED for the end of the pass.
void set_coords(lv_obj_t* obj, const lv_area_t& area);
// Places the children of a flex container.
void flex_apply(lv_obj_t* cont);

}  // namespace lv
