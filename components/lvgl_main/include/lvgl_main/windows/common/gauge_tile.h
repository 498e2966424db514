#pragma once

#include <cstdint>
#include <string>

#include "lvgl.h"
#include "lvgl_main/event_bubble/event_bubbler.h"

// A gauge tile: a rounded grey panel with a title row (an optional icon and a title) over a ring gauge,
// the arc, whose first child is the value text. The tile's user data is its arc.
struct GaugeTileLook {
    int32_t width = 105;
    const char* title = "";
    const lv_image_dsc_t* icon = nullptr;
    lv_style_t* text_style = nullptr;
};

// Builds the tile on parent, every part added to bubbler; placing it is the caller's.
lv_obj_t* create_gauge_tile(lv_obj_t* parent, const GaugeTileLook& look, LvEventBubbler& bubbler);

// The ring's filled degrees for a percentage: 0 to 360, a negative or not-a-number percentage reading 0
// and one above 100 reading 360.
int32_t gauge_degrees(float percent);

// Fills the tile's ring from the top, clockwise, to the percentage, in colour, and shows text. A full ring
// is drawn as a whole circle (the arc's angles 0 to 360), as 270 to 630 would wrap to an empty one.
void set_gauge(lv_obj_t* tile, float percent, const std::string& text, lv_color_t colour);
