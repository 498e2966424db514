#pragma once

#include "lvgl.h"

// LVGL redraws an object that is shown, or a label whose text is set, even when nothing differs; a window
// that sets its values on every refresh would keep the display rendering. These reach LVGL only with a
// change.

// Shows or hides obj.
void set_shown(lv_obj_t* obj, bool shown);
// Sets the label's text.
void set_label_text(lv_obj_t* label, const char* text);
// Sets the arc's indicator angles (LVGL redraws the knob's place on every set, moved or not).
void set_arc_angles(lv_obj_t* arc, int32_t start, int32_t end);
