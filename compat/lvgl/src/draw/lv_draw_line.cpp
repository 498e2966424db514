#include "lvgl.h"

extern "C" {

void lv_draw_line_dsc_init(lv_draw_line_dsc_t* dsc) {
    *dsc = lv_draw_line_dsc_t{};
    dsc->base.dsc_size = sizeof(lv_draw_line_dsc_t);
    dsc->width = 1;
    dsc->opa = LV_OPA_COVER;
    dsc->color = lv_color_black();
}

void lv_draw_line(lv_layer_t*, const lv_draw_line_dsc_t*) {}

}  // extern "C"
