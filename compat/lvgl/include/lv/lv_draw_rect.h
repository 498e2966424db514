#pragma once

// Rectangles: shadow, background, border and outline, each with the radius and anti-aliased corners.
#include "lv/lv_draw.h"
#include "lv/lv_style.h"

#ifdef __cplusplus
extern "C" {
#endif

typedef struct {
    lv_draw_dsc_base_t base;
    int32_t radius;  // LV_RADIUS_CIRCLE gives a pill; clamped to half the shorter side
    lv_opa_t bg_opa;
    lv_color_t bg_color;
    lv_color_t border_color;
    int32_t border_width;  // drawn inside the area
    lv_opa_t border_opa;
    lv_border_side_t border_side;
    uint8_t border_post : 1;  // set by objects that draw their border after their children
    lv_color_t outline_color;
    int32_t outline_width;  // drawn outside the area, outline_pad away from it
    int32_t outline_pad;
    lv_opa_t outline_opa;
    lv_color_t shadow_color;
    int32_t shadow_width;  // the blur: the shadow fades over this many pixels around its edge
    int32_t shadow_offset_x;
    int32_t shadow_offset_y;
    int32_t shadow_spread;  // grows the shadow's shape before the blur
    lv_opa_t shadow_opa;
} lv_draw_rect_dsc_t;

// Background black and opaque; border, outline and shadow off (their opacity opaque), border sides FULL.
void lv_draw_rect_dsc_init(lv_draw_rect_dsc_t* dsc);
void lv_draw_rect(lv_layer_t* layer, const lv_draw_rect_dsc_t* dsc, const lv_area_t* coords);

#ifdef __cplusplus
}
#endif
