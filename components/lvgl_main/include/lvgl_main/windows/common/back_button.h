#pragma once

#include "lvgl.h"

// The parts of a page's 35 x 35 back button.
struct BackButtonParts {
    lv_obj_t* button = nullptr;
    lv_obj_t* icon = nullptr;          // the plain look, centred
    lv_obj_t* focused = nullptr;       // the focused look, hidden at build
    lv_obj_t* circle = nullptr;        // the focused look's white 30 x 30 circle
    lv_obj_t* focused_icon = nullptr;  // the focused look's icon, centred
};

// A clickable, not scrollable button on parent holding the icon and the focused look, whose circle sits
// circle_dy below the middle. The caller adds the events and the bubblers.
BackButtonParts create_back_button(lv_obj_t* parent, const lv_image_dsc_t* icon,
                                   const lv_image_dsc_t* focused_icon, int32_t circle_dy);
