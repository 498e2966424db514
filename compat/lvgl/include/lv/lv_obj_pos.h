#pragma once

// Size, position and alignment; applied at the next layout update.
#include "lv/lv_obj.h"
#include "lv/lv_style.h"

#ifdef __cplusplus
extern "C" {
#endif

// px, lv_pct() of the parent's content size, or LV_SIZE_CONTENT.
void lv_obj_set_size(lv_obj_t* obj, int32_t w, int32_t h);
void lv_obj_set_width(lv_obj_t* obj, int32_t w);
void lv_obj_set_height(lv_obj_t* obj, int32_t h);
void lv_obj_set_content_width(lv_obj_t* obj, int32_t w);
void lv_obj_set_content_height(lv_obj_t* obj, int32_t h);
// With an align set these are offsets from the aligned position.
void lv_obj_set_pos(lv_obj_t* obj, int32_t x, int32_t y);
void lv_obj_set_x(lv_obj_t* obj, int32_t x);
void lv_obj_set_y(lv_obj_t* obj, int32_t y);
void lv_obj_set_align(lv_obj_t* obj, lv_align_t align);
// Inside the parent's content box; OUT_* values act like TOP_LEFT here.
void lv_obj_align(lv_obj_t* obj, lv_align_t align, int32_t x_ofs, int32_t y_ofs);
// Once, from the base's current coordinates (base NULL: the parent); later moves of the base are not
// followed.
void lv_obj_align_to(lv_obj_t* obj, const lv_obj_t* base, lv_align_t align, int32_t x_ofs, int32_t y_ofs);
void lv_obj_center(lv_obj_t* obj);

// Lays out obj's whole screen until nothing is dirty.
void lv_obj_update_layout(const lv_obj_t* obj);
// Tells the layout that obj's own content changed size (a label's text); true when its size follows it.
bool lv_obj_refresh_self_size(lv_obj_t* obj);
void lv_obj_mark_layout_as_dirty(lv_obj_t* obj);

// Absolute display coordinates.
void lv_obj_get_coords(const lv_obj_t* obj, lv_area_t* coords);
// Relative to the parent's content origin.
int32_t lv_obj_get_x(const lv_obj_t* obj);
int32_t lv_obj_get_y(const lv_obj_t* obj);
int32_t lv_obj_get_x2(const lv_obj_t* obj);
int32_t lv_obj_get_y2(const lv_obj_t* obj);
int32_t lv_obj_get_width(const lv_obj_t* obj);
int32_t lv_obj_get_height(const lv_obj_t* obj);
// The box minus padding and the border on bordered sides.
int32_t lv_obj_get_content_width(const lv_obj_t* obj);
int32_t lv_obj_get_content_height(const lv_obj_t* obj);
void lv_obj_get_content_coords(const lv_obj_t* obj, lv_area_t* area);
// Padding plus border on each side.
int32_t lv_obj_get_style_space_left(const lv_obj_t* obj, lv_part_t part);
int32_t lv_obj_get_style_space_right(const lv_obj_t* obj, lv_part_t part);
int32_t lv_obj_get_style_space_top(const lv_obj_t* obj, lv_part_t part);
int32_t lv_obj_get_style_space_bottom(const lv_obj_t* obj, lv_part_t part);

#ifdef __cplusplus
}
#endif
