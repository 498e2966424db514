#pragma once

// What a bar keeps, shared with the slider built on it.
#include "core/widget_state.h"
#include "lvgl.h"

namespace lv {

// The animation of a drawn value from start to end; state runs 0...kBarAnimEnd, kBarAnimIdle when none runs.
struct BarAnim {
    int32_t start = 0;
    int32_t end = 0;
    int32_t state = -1;
};

constexpr int32_t kBarAnimIdle = -1;
constexpr int32_t kBarAnimEnd = 256;

struct BarState : WidgetState {
    int32_t cur_value = 0;
    int32_t min_value = 0;  // the lower end, also when the bar is reversed
    int32_t max_value = 100;
    int32_t start_value = 0;
    bool reversed = false;  // the range was set with min > max
    lv_bar_mode_t mode = LV_BAR_MODE_NORMAL;
    BarAnim cur_anim;
    BarAnim start_anim;
};

BarState& bar_state(const lv_obj_t* obj);
bool bar_is_horizontal(const lv_obj_t* obj);
// The indicator's area for the drawn (possibly animating) values.
// The box the indicator runs in: the bar without its paddings.
lv_area_t bar_track_area(const lv_obj_t* obj);
lv_area_t bar_indicator_area(const lv_obj_t* obj);

}  // namespace lv
