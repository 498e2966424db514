#pragma once

// Arcs: a ring segment of a given width inside the radius, optionally with rounded ends.
#include "lv/lv_draw.h"

#ifdef __cplusplus
extern "C" {
#endif

typedef struct {
    lv_draw_dsc_base_t base;
    lv_color_t color;
    int32_t width;
    lv_value_precise_t start_angle;  // degrees; 0 is 3 o'clock, clockwise
    lv_value_precise_t end_angle;
    lv_point_t center;
    uint16_t radius;  // outer radius; the stroke lies inside it
    const void* img_src;
    lv_opa_t opa;
    uint8_t rounded : 1;
} lv_draw_arc_dsc_t;

// Black, width 1, opacity cover, no angles.
void lv_draw_arc_dsc_init(lv_draw_arc_dsc_t* dsc);
// start == end draws nothing; end - start of 360 or more draws a full ring.
void lv_draw_arc(lv_layer_t* layer, const lv_draw_arc_dsc_t* dsc);
// The area an arc covers: the box of its segment, round ends included.
void lv_draw_arc_get_area(int32_t x, int32_t y, uint16_t radius, lv_value_precise_t start_angle,
                          lv_value_precise_t end_angle, int32_t w, bool rounded, lv_area_t* area);

#ifdef __cplusplus
}
#endif
