#include "lvgl.h"

extern "C" {

void lv_draw_arc_dsc_init(lv_draw_arc_dsc_t* dsc) {
    *dsc = lv_draw_arc_dsc_t{};
    dsc->base.dsc_size = sizeof(lv_draw_arc_dsc_t);
    dsc->width = 1;
    dsc->opa = LV_OPA_COVER;
    dsc->color = lv_color_black();
}

void lv_draw_arc(lv_layer_t*, const lv_draw_arc_dsc_t*) {}

void lv_draw_arc_get_area(int32_t x, int32_t y, uint16_t radius, lv_value_precise_t, lv_value_precise_t,
                          int32_t, bool, lv_area_t* area) {
    *area = {x - radius, y - radius, x + radius - 1, y + radius - 1};
}

}  // extern "C"
