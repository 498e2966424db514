#pragma once

// Charts: series of points over an index axis, drawn as lines.
#include "lv/lv_color.h"
#include "lv/lv_types.h"

#ifdef __cplusplus
extern "C" {
#endif

#define LV_CHART_POINT_NONE (INT32_MAX)

typedef enum {
    LV_CHART_TYPE_NONE,
    LV_CHART_TYPE_LINE,
    LV_CHART_TYPE_BAR,
    LV_CHART_TYPE_SCATTER,
} lv_chart_type_t;

typedef enum {
    LV_CHART_UPDATE_MODE_SHIFT,     // new values enter at the right, the oldest leave at the left
    LV_CHART_UPDATE_MODE_CIRCULAR,  // new values overwrite the oldest in place
} lv_chart_update_mode_t;

typedef enum {
    LV_CHART_AXIS_PRIMARY_Y = 0x00,
    LV_CHART_AXIS_SECONDARY_Y = 0x01,
    LV_CHART_AXIS_PRIMARY_X = 0x02,
    LV_CHART_AXIS_SECONDARY_X = 0x04,
    LV_CHART_AXIS_LAST,
} lv_chart_axis_t;

typedef struct lv_chart_series_t lv_chart_series_t;

extern const lv_obj_class_t lv_chart_class;

lv_obj_t* lv_chart_create(lv_obj_t* parent);
void lv_chart_set_type(lv_obj_t* obj, lv_chart_type_t type);
// Keeps the points in order, new ones are LV_CHART_POINT_NONE; at least 1.
void lv_chart_set_point_count(lv_obj_t* obj, uint32_t cnt);
// max == min is taken as min + 1.
void lv_chart_set_range(lv_obj_t* obj, lv_chart_axis_t axis, int32_t min, int32_t max);
void lv_chart_set_update_mode(lv_obj_t* obj, lv_chart_update_mode_t update_mode);
void lv_chart_set_div_line_count(lv_obj_t* obj, uint8_t hdiv, uint8_t vdiv);
lv_chart_type_t lv_chart_get_type(const lv_obj_t* obj);
uint32_t lv_chart_get_point_count(const lv_obj_t* obj);
// Invalidates the chart after its arrays were changed directly.
void lv_chart_refresh(lv_obj_t* obj);

// Appends a series whose points all start as LV_CHART_POINT_NONE.
lv_chart_series_t* lv_chart_add_series(lv_obj_t* obj, lv_color_t color, lv_chart_axis_t axis);
void lv_chart_remove_series(lv_obj_t* obj, lv_chart_series_t* series);
void lv_chart_hide_series(lv_obj_t* chart, lv_chart_series_t* series, bool hide);
void lv_chart_set_series_color(lv_obj_t* chart, lv_chart_series_t* series, lv_color_t color);
// The series after ser (NULL: the first), in the order added.
lv_chart_series_t* lv_chart_get_series_next(const lv_obj_t* chart, const lv_chart_series_t* ser);
// Writes at the series' start point and moves it on (modulo the point count).
void lv_chart_set_next_value(lv_obj_t* obj, lv_chart_series_t* ser, int32_t value);
void lv_chart_set_all_value(lv_obj_t* obj, lv_chart_series_t* ser, int32_t value);
void lv_chart_set_value_by_id(lv_obj_t* obj, lv_chart_series_t* ser, uint32_t id, int32_t value);
// The series' point array, point-count entries long, starting at index 0 (not at the start point).
int32_t* lv_chart_get_y_array(const lv_obj_t* obj, lv_chart_series_t* ser);
uint32_t lv_chart_get_x_start_point(const lv_obj_t* obj, lv_chart_series_t* ser);

#ifdef __cplusplus
}
#endif
