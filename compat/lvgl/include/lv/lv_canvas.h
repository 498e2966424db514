#pragma once

// Canvases: images that show a draw buffer the application (or a derived widget) writes.
#include "lv/lv_color.h"
#include "lv/lv_draw_buf.h"
#include "lv/lv_types.h"

#ifdef __cplusplus
extern "C" {
#endif

extern const lv_obj_class_t lv_canvas_class;

lv_obj_t* lv_canvas_create(lv_obj_t* parent);
// Shows draw_buf, which the caller keeps alive while the canvas uses it.
void lv_canvas_set_draw_buf(lv_obj_t* obj, lv_draw_buf_t* draw_buf);
lv_draw_buf_t* lv_canvas_get_draw_buf(lv_obj_t* obj);
// Sets entry index of an indexed buffer's palette (I1: 0 and 1).
void lv_canvas_set_palette(lv_obj_t* obj, uint8_t index, lv_color32_t color);

#ifdef __cplusplus
}
#endif
