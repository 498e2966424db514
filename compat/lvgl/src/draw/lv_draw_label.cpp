#include "lvgl.h"

extern "C" {

void lv_draw_label_dsc_init(lv_draw_label_dsc_t* dsc) {
    *dsc = lv_draw_label_dsc_t{};
    dsc->base.dsc_size = sizeof(lv_draw_label_dsc_t);
    dsc->font = LV_FONT_DEFAULT;
    dsc->color = lv_color_black();
    dsc->opa = LV_OPA_COVER;
    dsc->align = LV_TEXT_ALIGN_LEFT;
    dsc->flag = LV_TEXT_FLAG_NONE;
    dsc->decor = LV_TEXT_DECOR_NONE;
}

// Letters are laid out and blended by the text renderer (lv::draw_sw::blend_color with each glyph's
// coverage); until fonts exist there is nothing to draw.
void lv_draw_label(lv_layer_t*, const lv_draw_label_dsc_t*, const lv_area_t*) {}

void lv_draw_character(lv_layer_t*, lv_draw_label_dsc_t*, const lv_point_t*, uint32_t) {}

}  // extern "C"
