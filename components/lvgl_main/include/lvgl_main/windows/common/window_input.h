#pragma once

#include "lvgl.h"

// Gives group to the input manager's encoder and keypad (null detaches them); a device that was not made
// is skipped.
void bind_encoder_and_keypad(lv_group_t* group);
// The same for the encoder alone, and for all three devices (the pointer takes no group in LVGL, which
// leaves it as it is).
void bind_encoder(lv_group_t* group);
void bind_all_input(lv_group_t* group);
void bind_keypad(lv_group_t* group);

// A plain object (default styles removed), black and opaque, of width x height, on parent.
lv_obj_t* create_black_panel(lv_obj_t* parent, int32_t width, int32_t height);
// A display-sized black panel centred on parent.
lv_obj_t* create_window_screen(lv_obj_t* parent);
// White text in the 18 px UI font.
void init_small_text_style(lv_style_t* style);
