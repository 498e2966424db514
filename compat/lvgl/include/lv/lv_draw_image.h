#pragma once

// Images: a descriptor or draw buffer blended with its alpha, opacity, recolour, rotation and scale.
#include "lv/lv_draw.h"

#ifdef __cplusplus
extern "C" {
#endif

#define LV_SCALE_NONE 256

typedef struct {
    lv_draw_dsc_base_t base;
    const void* src;  // an lv_image_dsc_t (or lv_draw_buf_t)
    lv_image_header_t header;
    int32_t rotation;  // 0.1 degree, clockwise, around pivot
    int32_t scale_x;   // 256 = 100 %
    int32_t scale_y;
    lv_point_t pivot;  // relative to the image's top-left corner
    lv_color_t recolor;
    lv_opa_t recolor_opa;
    lv_opa_t opa;
    uint16_t antialias : 1;  // smooth sampling when rotated or scaled
} lv_draw_image_dsc_t;

// Opacity cover, scale 256, no rotation or recolour, antialias on.
void lv_draw_image_dsc_init(lv_draw_image_dsc_t* dsc);
// coords: where the image lies before rotation and scale (its size is the image's). Draws RGB565, RGB888,
// XRGB8888, ARGB8888, A8 (in the recolour colour) and I1 (two-colour palette first) from the src's data.
void lv_draw_image(lv_layer_t* layer, const lv_draw_image_dsc_t* dsc, const lv_area_t* coords);

#ifdef __cplusplus
}
#endif
