#pragma once

// Snapshots: an object's subtree drawn into a new buffer, without the top and sys layers.
#include "lv/lv_color.h"
#include "lv/lv_draw_buf.h"
#include "lv/lv_types.h"

#ifdef __cplusplus
extern "C" {
#endif

// cf: RGB565, RGB888, XRGB8888, ARGB8888, L8 or I1. The buffer covers the object and its extra draw size,
// starts zeroed and is freed with lv_draw_buf_destroy. NULL for an empty object, another cf or no memory.
// The object's own HIDDEN flag is not looked at; hidden descendants are skipped.
lv_draw_buf_t* lv_snapshot_take(lv_obj_t* obj, lv_color_format_t cf);
// A buffer of the right size for a snapshot of obj, not drawn yet.
lv_draw_buf_t* lv_snapshot_create_draw_buf(lv_obj_t* obj, lv_color_format_t cf);
// Draws obj into draw_buf, which must be large enough and of format cf.
lv_result_t lv_snapshot_take_to_draw_buf(lv_obj_t* obj, lv_color_format_t cf, lv_draw_buf_t* draw_buf);

#ifdef __cplusplus
}
#endif
