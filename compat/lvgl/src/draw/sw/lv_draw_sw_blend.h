#pragma once

// The software renderer's blending: every primitive ends here, so glyphs, shapes and images mix with the
// layer's pixels the same way.
//
// Both calls clip to the layer's clip area and apply its rounded-corner clips. Areas are in screen
// coordinates; the mask and pixel rows start at area's top-left corner, even where area is clipped. A mask
// is 8-bit coverage (0 nothing, 255 all) and may be NULL for full coverage. The layer's formats are RGB565,
// RGB888, XRGB8888 and ARGB8888 (the last keeps alpha: drawing over transparent pixels composes).
#include "lvgl.h"

namespace lv::draw_sw {

void blend_color(lv_layer_t* layer, const lv_area_t& area, lv_color_t color, lv_opa_t opa,
                 const uint8_t* mask = nullptr, int32_t mask_stride = 0);

// One row of len pixels from (x, y) under mask, split into runs: nothing where long stretches of the mask
// are 0, a plain fill where they are 255, and the masked blend elsewhere. Cheaper for shapes' rows.
void blend_color_row(lv_layer_t* layer, int32_t x, int32_t y, int32_t len, lv_color_t color, lv_opa_t opa,
                     const uint8_t* mask);

// px_stride counts pixels. Each pixel's alpha, the mask and opa multiply.
void blend_pixels(lv_layer_t* layer, const lv_area_t& area, const lv_color32_t* px, int32_t px_stride,
                  lv_opa_t opa, const uint8_t* mask = nullptr, int32_t mask_stride = 0);

}  // namespace lv::draw_sw
