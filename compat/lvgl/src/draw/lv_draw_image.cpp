#include "lvgl.h"

extern "C" {

void lv_draw_image_dsc_init(lv_draw_image_dsc_t* dsc) {
    *dsc = lv_draw_image_dsc_t{};
    dsc->base.dsc_size = sizeof(lv_draw_image_dsc_t);
    dsc->scale_x = LV_SCALE_NONE;
    dsc->scale_y = LV_SCALE_NONE;
    dsc->opa = LV_OPA_COVER;
    dsc->recolor = lv_color_black();
    dsc->antialias = 1;
}

void lv_draw_image(lv_layer_t*, const lv_draw_image_dsc_t*, const lv_area_t*) {}

}  // extern "C"
