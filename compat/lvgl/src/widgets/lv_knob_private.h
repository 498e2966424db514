#pragma once

// What the widgets with a knob (slider, switch, arc) share.
#include <algorithm>

#include "lvgl.h"

namespace lv {

// The largest KNOB padding, at least 0: how far the knob grows past its own box.
inline int32_t knob_pad_max(const lv_obj_t* obj) {
    return std::max({lv_obj_get_style_pad_left(obj, LV_PART_KNOB),
                     lv_obj_get_style_pad_right(obj, LV_PART_KNOB),
                     lv_obj_get_style_pad_top(obj, LV_PART_KNOB),
                     lv_obj_get_style_pad_bottom(obj, LV_PART_KNOB), int32_t{0}});
}

}  // namespace lv
