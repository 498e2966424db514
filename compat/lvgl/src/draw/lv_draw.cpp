/*
 * Prepares a zeroed layer whose drawing area and clip both start as the full buffer area.
 */
#include "draw/lv_draw_private.h"

extern "C" {

void lv_layer_init(lv_layer_t* layer, lv_draw_buf_t* buf, const lv_area_t* buf_area) {
    *layer = lv_layer_t{};
    layer->draw_buf = buf;
    layer->buf_area = *buf_area;
    layer->_clip_area = *buf_area;
    layer->color_format = buf ? static_cast<lv_color_format_t>(buf->header.cf) : LV_COLOR_FORMAT_UNKNOWN;
}

}  // extern "C"
