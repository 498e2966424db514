#pragma once

#include <cstdint>

#include "lvgl.h"

// What the scrolling rows of the window list and the host-info window share.

// The part of obj's width that lies inside area, in whole percent; 0 for an object without width.
int32_t visible_percent(lv_obj_t* obj, const lv_area_t& area);

// Pushes row 50 px against the direction of travel and back (200 ms each way) from the x of home, when the
// end of its group is reached. *bouncing is set while it runs, and a second bounce is not started then;
// the row returns to home's x when it ends or is deleted.
void start_edge_bounce(lv_obj_t* row, const lv_area_t& home, bool forward, bool* bouncing);
