#pragma once

// Images: a widget showing an image descriptor, placed by its inner align and optionally rotated and
// scaled around a pivot.
#include "lv/lv_draw_image.h"
#include "lv/lv_types.h"

#ifdef __cplusplus
extern "C" {
#endif

typedef enum {
    LV_IMAGE_ALIGN_DEFAULT = 0,  // the top-left corner
    LV_IMAGE_ALIGN_TOP_LEFT,
    LV_IMAGE_ALIGN_TOP_MID,
    LV_IMAGE_ALIGN_TOP_RIGHT,
    LV_IMAGE_ALIGN_BOTTOM_LEFT,
    LV_IMAGE_ALIGN_BOTTOM_MID,
    LV_IMAGE_ALIGN_BOTTOM_RIGHT,
    LV_IMAGE_ALIGN_LEFT_MID,
    LV_IMAGE_ALIGN_RIGHT_MID,
    LV_IMAGE_ALIGN_CENTER,
} lv_image_align_t;

extern const lv_obj_class_t lv_image_class;

// Not clickable, sized to the image; pivot at the centre, inner align CENTER.
lv_obj_t* lv_image_create(lv_obj_t* parent);
// src: an lv_image_dsc_t (first byte below 0x20). A descriptor without data keeps the old image; the same
// pointer again re-reads the header. NULL clears.
void lv_image_set_src(lv_obj_t* obj, const void* src);
const void* lv_image_get_src(lv_obj_t* obj);
// Pixels from the image's top-left corner (lv_pct() of the image's size allowed).
void lv_image_set_pivot(lv_obj_t* obj, int32_t x, int32_t y);
void lv_image_get_pivot(lv_obj_t* obj, lv_point_t* pivot);
// 0.1 degree, clockwise, normalised into 0...3599; the object's size stays.
void lv_image_set_rotation(lv_obj_t* obj, int32_t angle);
int32_t lv_image_get_rotation(lv_obj_t* obj);
// 256 is 100 %.
void lv_image_set_scale(lv_obj_t* obj, uint32_t zoom);
void lv_image_set_scale_x(lv_obj_t* obj, uint32_t zoom);
void lv_image_set_scale_y(lv_obj_t* obj, uint32_t zoom);
int32_t lv_image_get_scale(lv_obj_t* obj);
void lv_image_set_antialias(lv_obj_t* obj, bool antialias);
void lv_image_set_inner_align(lv_obj_t* obj, lv_image_align_t align);
lv_image_align_t lv_image_get_inner_align(lv_obj_t* obj);

#ifdef __cplusplus
}
#endif
