#pragma once

// Scrolling: an object's content moves by its scroll offsets, by code, by a pointer drag or by keys.
#include "lv/lv_anim.h"
#include "lv/lv_obj.h"
#include "lv/lv_style.h"

#ifdef __cplusplus
extern "C" {
#endif

typedef enum {
    LV_SCROLLBAR_MODE_OFF,
    LV_SCROLLBAR_MODE_ON,
    LV_SCROLLBAR_MODE_ACTIVE,  // only while a pointer scrolls the object
    LV_SCROLLBAR_MODE_AUTO,    // when there is content to scroll (the default)
} lv_scrollbar_mode_t;

typedef enum {
    LV_SCROLL_SNAP_NONE,
    LV_SCROLL_SNAP_START,
    LV_SCROLL_SNAP_END,
    LV_SCROLL_SNAP_CENTER,
} lv_scroll_snap_t;

void lv_obj_set_scrollbar_mode(lv_obj_t* obj, lv_scrollbar_mode_t mode);
// The directions a drag may scroll (default LV_DIR_ALL); only with LV_OBJ_FLAG_SCROLLABLE.
void lv_obj_set_scroll_dir(lv_obj_t* obj, lv_dir_t dir);
// Which point of the SNAPPABLE children a scroll ends on (default NONE).
void lv_obj_set_scroll_snap_x(lv_obj_t* obj, lv_scroll_snap_t align);
void lv_obj_set_scroll_snap_y(lv_obj_t* obj, lv_scroll_snap_t align);
lv_scrollbar_mode_t lv_obj_get_scrollbar_mode(const lv_obj_t* obj);
lv_dir_t lv_obj_get_scroll_dir(const lv_obj_t* obj);
lv_scroll_snap_t lv_obj_get_scroll_snap_x(const lv_obj_t* obj);
lv_scroll_snap_t lv_obj_get_scroll_snap_y(const lv_obj_t* obj);

// How far the content is scrolled: positive when it moved left / up.
int32_t lv_obj_get_scroll_x(const lv_obj_t* obj);
int32_t lv_obj_get_scroll_y(const lv_obj_t* obj);
// How much farther the object can scroll that way; negative when scrolled past the edge. Hidden and floating
// children do not count.
int32_t lv_obj_get_scroll_top(lv_obj_t* obj);
int32_t lv_obj_get_scroll_bottom(lv_obj_t* obj);
int32_t lv_obj_get_scroll_left(lv_obj_t* obj);
int32_t lv_obj_get_scroll_right(lv_obj_t* obj);
// The target of a running scroll animation per axis, else the current scroll.
void lv_obj_get_scroll_end(lv_obj_t* obj, lv_point_t* end);

// Moves the content by dx/dy (positive: right / down), without bounds.
void lv_obj_scroll_by(lv_obj_t* obj, int32_t dx, int32_t dy, lv_anim_enable_t anim_en);
// As lv_obj_scroll_by, kept within the content.
void lv_obj_scroll_by_bounded(lv_obj_t* obj, int32_t dx, int32_t dy, lv_anim_enable_t anim_en);
// Scrolls to an offset as lv_obj_get_scroll_x/y report it, kept within the content.
void lv_obj_scroll_to(lv_obj_t* obj, int32_t x, int32_t y, lv_anim_enable_t anim_en);
void lv_obj_scroll_to_x(lv_obj_t* obj, int32_t x, lv_anim_enable_t anim_en);
void lv_obj_scroll_to_y(lv_obj_t* obj, int32_t y, lv_anim_enable_t anim_en);
// Scrolls the parent (every ancestor) so that obj is shown.
void lv_obj_scroll_to_view(lv_obj_t* obj, lv_anim_enable_t anim_en);
void lv_obj_scroll_to_view_recursive(lv_obj_t* obj, lv_anim_enable_t anim_en);
// True while a pointer drags the object or its throw runs.
bool lv_obj_is_scrolling(const lv_obj_t* obj);
// Scrolls to the nearest snap point.
void lv_obj_update_snap(lv_obj_t* obj, lv_anim_enable_t anim_en);
// Pulls content scrolled past its end back while there is content before it.
void lv_obj_readjust_scroll(lv_obj_t* obj, lv_anim_enable_t anim_en);
// The areas of the scrollbars as drawn now; empty (x2 < x1) when not shown.
void lv_obj_get_scrollbar_area(lv_obj_t* obj, lv_area_t* hor, lv_area_t* ver);
void lv_obj_scrollbar_invalidate(lv_obj_t* obj);

#ifdef __cplusplus
}
#endif
