#pragma once

// Where a switch's knob is drawn, for its drawing and its tests.
#include "lvgl.h"

namespace lv {

// The knob's area: left while unchecked, right while CHECKED, in between while its animation runs; the KNOB
// part's paddings enlarge it.
lv_area_t switch_knob_area(const lv_obj_t* obj);

}  // namespace lv
