#pragma once

// A chart's series and axes, for its drawing.
#include <cstdint>
#include <memory>
#include <vector>

#include "core/widget_state.h"
#include "lvgl.h"

struct lv_chart_series_t {
    std::vector<int32_t> y_points;
    lv_color_t color{};
    uint32_t start_point = 0;  // where the next value goes; in SHIFT mode also the leftmost point
    bool hidden = false;
    bool y_axis_sec = false;
    bool x_axis_sec = false;
};

namespace lv {

struct ChartState : WidgetState {
    std::vector<std::unique_ptr<lv_chart_series_t>> series;  // in the order added
    lv_chart_type_t type = LV_CHART_TYPE_LINE;
    lv_chart_update_mode_t update_mode = LV_CHART_UPDATE_MODE_SHIFT;
    uint32_t point_cnt = 10;
    uint8_t hdiv_cnt = 3;
    uint8_t vdiv_cnt = 5;
    int32_t ymin[2] = {0, 0};
    int32_t ymax[2] = {100, 100};
    int32_t xmin[2] = {0, 0};
    int32_t xmax[2] = {100, 100};
};

ChartState& chart_state(const lv_obj_t* obj);

// Where point i of a series with value v lies, in display coordinates.
lv_point_t chart_point(const lv_obj_t* obj, const lv_chart_series_t* ser, uint32_t i, int32_t v);

}  // namespace lv
