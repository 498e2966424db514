/*
 * Checks a chart's defaults, the order of its series and the way a series stores its points. Each
 * series is a ring: a new value goes to the start point, which then moves on by one and wraps at
 * the point count. The points helper copies the storage as it lies, so tests see slot order, not
 * age, and read the start point separately.
 */
#include <vector>

#include "lvgl.h"
#include "lvgl_fixture.h"

namespace {

class ChartTest : public LvglFixture {};

// The result is a copy, so it stays usable after a later call changes the point count.
std::vector<int32_t> points(lv_obj_t* chart, lv_chart_series_t* ser) {
    const int32_t* y = lv_chart_get_y_array(chart, ser);
    return {y, y + lv_chart_get_point_count(chart)};
}

constexpr int32_t kNone = LV_CHART_POINT_NONE;

TEST_F(ChartTest, DefaultsAndNewSeries) {
    lv_obj_t* chart = lv_chart_create(screen);
    lv_obj_update_layout(chart);
    EXPECT_EQ(lv_obj_get_width(chart), 320);
    EXPECT_EQ(lv_obj_get_height(chart), 260);
    EXPECT_EQ(lv_chart_get_type(chart), LV_CHART_TYPE_LINE);
    EXPECT_EQ(lv_chart_get_point_count(chart), 10u);
    EXPECT_TRUE(lv_obj_has_flag(chart, LV_OBJ_FLAG_SCROLLABLE));
    lv_chart_series_t* a = lv_chart_add_series(chart, lv_color_hex(0xEFBD41), LV_CHART_AXIS_PRIMARY_Y);
    lv_chart_series_t* b = lv_chart_add_series(chart, lv_color_hex(0x80D553), LV_CHART_AXIS_PRIMARY_Y);
    EXPECT_EQ(points(chart, a), std::vector<int32_t>(10, kNone));
    // A null series asks for the first one; series come back in the order they were added, and
    // null ends the walk.
    EXPECT_EQ(lv_chart_get_series_next(chart, nullptr), a);
    EXPECT_EQ(lv_chart_get_series_next(chart, a), b);
    EXPECT_EQ(lv_chart_get_series_next(chart, b), nullptr);
    lv_chart_remove_series(chart, a);
    EXPECT_EQ(lv_chart_get_series_next(chart, nullptr), b);
}

TEST_F(ChartTest, NextValueWritesAtTheStartPointAndWraps) {
    lv_obj_t* chart = lv_chart_create(screen);
    lv_chart_set_point_count(chart, 3);
    lv_chart_series_t* s = lv_chart_add_series(chart, lv_color_black(), LV_CHART_AXIS_PRIMARY_Y);
    lv_chart_set_next_value(chart, s, 1);
    lv_chart_set_next_value(chart, s, 2);
    EXPECT_EQ(points(chart, s), (std::vector<int32_t>{1, 2, kNone}));
    EXPECT_EQ(lv_chart_get_x_start_point(chart, s), 2u);
    lv_chart_set_next_value(chart, s, 3);
    lv_chart_set_next_value(chart, s, 4);
    // The fourth value wraps round and overwrites the oldest in slot 0, leaving slot 1 with the 2
    // as the oldest and next to be written.
    EXPECT_EQ(points(chart, s), (std::vector<int32_t>{4, 2, 3}));
    EXPECT_EQ(lv_chart_get_x_start_point(chart, s), 1u);

    // A new count keeps the points oldest first; new points are empty.
    lv_chart_set_point_count(chart, 5);
    EXPECT_EQ(points(chart, s), (std::vector<int32_t>{2, 3, 4, kNone, kNone}));
    EXPECT_EQ(lv_chart_get_x_start_point(chart, s), 0u);
    // Shrinking keeps the leading slots from the start point on, so 2 and 3 stay and the 4 is
    // dropped.
    lv_chart_set_point_count(chart, 2);
    EXPECT_EQ(points(chart, s), (std::vector<int32_t>{2, 3}));
    // A count of 0 is raised to 1, so a series has at least one slot.
    lv_chart_set_point_count(chart, 0);
    EXPECT_EQ(lv_chart_get_point_count(chart), 1u);

    lv_chart_set_point_count(chart, 4);
    lv_chart_set_all_value(chart, s, 7);
    lv_chart_set_value_by_id(chart, s, 2, 9);
    lv_chart_set_value_by_id(chart, s, 4, 9);  // out of range: ignored
    EXPECT_EQ(points(chart, s), (std::vector<int32_t>{7, 7, 9, 7}));
}

}  // namespace
