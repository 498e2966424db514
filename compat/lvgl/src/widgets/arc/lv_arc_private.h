#pragma once

// The geometry of an arc, for its drawing and its tests.
#include "lvgl.h"

namespace lv {

// The centre and radius of the background arc: a circle in the MAIN part's content box, from its top-left.
void arc_center(const lv_obj_t* obj, lv_point_t* center, int32_t* radius);
// The knob's area at the indicator's moving end, sized by the indicator's width and the KNOB paddings.
lv_area_t arc_knob_area(const lv_obj_t* obj);

}  // namespace lv
