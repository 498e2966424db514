#pragma once

// Drawing object trees into layers: the display refresh and snapshots share it.
#include "lvgl.h"

namespace lv {

// Draws obj and its visible descendants into layer, within the layer's clip area, in the library's event
// order (DRAW_MAIN_BEGIN, DRAW_MAIN, DRAW_MAIN_END, the children, then the DRAW_POST trio). The object's
// own HIDDEN flag is honoured only when check_hidden is set.
void render_obj(lv_layer_t* layer, lv_obj_t* obj, bool check_hidden = true);

}  // namespace lv
