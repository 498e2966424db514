#pragma once

// One letter of a text: its glyph's coverage blended in the text colour, or a frame where no font of the
// chain has the letter.
#include "lvgl.h"

namespace lv::draw_sw {

// pos is the top-left corner of the letter's line; bg_coords the letter's advance by the line's height,
// where a missing letter's frame is drawn.
void draw_letter(lv_layer_t* layer, const lv_draw_label_dsc_t& dsc, const lv_point_t& pos, uint32_t letter,
                 const lv_area_t& bg_coords);

// Drops the glyphs kept decoded (fonts may go with the library).
void forget_decoded_glyphs();

}  // namespace lv::draw_sw
