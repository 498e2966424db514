#pragma once

#include "lvgl.h"

#ifdef __cplusplus
extern "C" {
#endif

// Initialises a layer drawing into buf, whose first pixel is buf_area's top-left corner; clips to buf_area.
void lv_layer_init(lv_layer_t* layer, lv_draw_buf_t* buf, const lv_area_t* buf_area);

#ifdef __cplusplus
}
#endif
