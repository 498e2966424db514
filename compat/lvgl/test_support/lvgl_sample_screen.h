#pragma once

// A screen laid out like the appliance's overview window (status line, rounded panels, an arc and five
// 18 px labels), for pictures and the render benchmark.
#include "lvgl.h"

namespace lvgl_test {

// Fills screen (320x172) with the sample.
void build_overview_sample(lv_obj_t* screen);

}  // namespace lvgl_test
