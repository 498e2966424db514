#pragma once

// Lines: anti-aliased segments of a width, optionally with round ends.
#include "lv/lv_draw.h"

#ifdef __cplusplus
extern "C" {
#endif

typedef struct {
    lv_value_precise_t x;
    lv_value_precise_t y;
} lv_point_precise_t;

typedef struct {
    lv_draw_dsc_base_t base;
    lv_point_precise_t p1;
    lv_point_precise_t p2;
    lv_color_t color;
    int32_t width;
    int32_t dash_width;
    int32_t dash_gap;
    lv_opa_t opa;
    uint8_t round_start : 1;
    uint8_t round_end : 1;
    uint8_t raw_end : 1;  // ends cut square at the end points (no half-pixel extension)
} lv_draw_line_dsc_t;

// Black, width 1, opacity cover, no dashes, flat ends.
void lv_draw_line_dsc_init(lv_draw_line_dsc_t* dsc);
void lv_draw_line(lv_layer_t* layer, const lv_draw_line_dsc_t* dsc);

#ifdef __cplusplus
}
#endif
