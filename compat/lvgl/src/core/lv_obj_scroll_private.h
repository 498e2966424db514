#pragma once

// What the input devices and the object class need of the scrolling.
#include "lvgl.h"

namespace lv {

// Moves the content by (dx, dy) and sends LV_EVENT_SCROLL, without the begin and end events.
lv_result_t obj_scroll_by_raw(lv_obj_t* obj, int32_t dx, int32_t dy);
// The arrow keys of a scrollable, non-editable object scroll it by a quarter of its size.
void obj_scroll_by_key(lv_obj_t* obj, uint32_t key);
// The scroll that brings the nearest SNAPPABLE child, moved by ofs, onto obj's snap point; only children
// whose snap coordinate plus ofs lies within min...max count. LV_COORD_MAX when there is none.
int32_t scroll_snap_dist_x(const lv_obj_t* obj, int32_t min, int32_t max, int32_t ofs);
int32_t scroll_snap_dist_y(const lv_obj_t* obj, int32_t min, int32_t max, int32_t ofs);
// Whether a SNAPPABLE child's snap point lies after (or before) obj's snap point on that axis: a snap point
// the content can still be moved onto.
bool snap_point_beyond(const lv_obj_t* obj, bool hor, bool after);
// Draws the scrollbars with the SCROLLBAR part's styles, after the children.
void obj_draw_scrollbars(lv_obj_t* obj, lv_layer_t* layer);
// The snap point of a box from start to end: its start, end or centre.
int32_t scroll_snap_coord(lv_scroll_snap_t snap, int32_t start, int32_t end);
// How many children the snapping can land on.
int32_t snappable_child_count(const lv_obj_t* obj);

}  // namespace lv
