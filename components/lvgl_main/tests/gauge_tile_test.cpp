/*
 * Tests the gauge in two steps: the conversion of a percentage to degrees, including values out of
 * range, and then the angles, text and colour that a real tile's arc takes on when set_gauge()
 * runs.
 */
#include "lvgl_main/windows/common/gauge_tile.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "lvgl_test_support.h"

namespace {

// Fractions are cut off, not rounded: 99.9 percent is 359.64 degrees and gives 359, so only 100
// and above close the ring. NaN counts as empty.
TEST(GaugeTile, DegreesClampToAnEmptyAndAFullRing) {
    const struct {
        float percent;
        int32_t degrees;
    } cases[] = {
        {0, 0},     {-5, 0},    {std::numeric_limits<float>::quiet_NaN(), 0},  {50, 180}, {99.9F, 359},
        {100, 360}, {250, 360}, {std::numeric_limits<float>::infinity(), 360},
    };
    for (const auto& c : cases) EXPECT_EQ(gauge_degrees(c.percent), c.degrees) << c.percent;
}

TEST(GaugeTile, FullGaugeDrawsTheWholeCircleAndNegativeNone) {
    lv_init();
    {
        // The inner block destroys the display and the bubbler before lv_deinit() runs.
        lvgl_test::MemoryDisplay display(320, 172);
        LvEventBubbler bubbler;
        lv_obj_t* tile = create_gauge_tile(lv_screen_active(), {105, "CPU %", nullptr, nullptr}, bubbler);
        // The tile keeps its arc in the user data, and the arc's first child is the label with the
        // number.
        auto* arc = static_cast<lv_obj_t*>(lv_obj_get_user_data(tile));
        ASSERT_NE(arc, nullptr);
        EXPECT_STREQ(lv_label_get_text(lv_obj_get_child(arc, 0)), "0");

        set_gauge(tile, 100, "100.0", lv_color_make(84, 175, 50));
        EXPECT_EQ(lv_arc_get_angle_start(arc), 0);
        EXPECT_EQ(lv_arc_get_angle_end(arc), 360);
        EXPECT_STREQ(lv_label_get_text(lv_obj_get_child(arc, 0)), "100.0");
        EXPECT_TRUE(
            lv_color_eq(lv_obj_get_style_arc_color(arc, LV_PART_INDICATOR), lv_color_make(84, 175, 50)));

        set_gauge(tile, -3, "-3.0", lv_color_make(128, 213, 83));
        EXPECT_EQ(lv_arc_get_angle_start(arc), lv_arc_get_angle_end(arc));

        // The end stays at 360 while the start moves back: 25 percent is 90 degrees, so the arc
        // starts at 270.
        set_gauge(tile, 25, "25.0", lv_color_make(128, 213, 83));
        EXPECT_EQ(lv_arc_get_angle_start(arc), 270);
        EXPECT_EQ(lv_arc_get_angle_end(arc), 360);
    }
    lv_deinit();
}

}  // namespace
