/*
 * Checks the style values that the default theme gives to freshly created switch, slider, arc and
 * chart widgets. Plain values go through one table, with colours packed into integers so that they
 * fit the same column. Afterwards states are added to two widgets to check the styles that depend
 * on them, so the table has to be filled first.
 */
#include <string>
#include <vector>

#include "lvgl.h"
#include "lvgl_fixture.h"

namespace {

class WidgetThemeTest : public LvglFixture {};

// Packs a colour as 0xRRGGBB: red 0x12, green 0x34 and blue 0x56 give 0x123456.
int32_t rgb(lv_color_t c) {
    return (int32_t{c.red} << 16) | (int32_t{c.green} << 8) | c.blue;
}

// The default theme's widget styles at the display's 130 dpi.
TEST_F(WidgetThemeTest, WidgetsGetTheDefaultThemeValues) {
    lv_obj_t* sw = lv_switch_create(screen);
    lv_obj_t* slider = lv_slider_create(screen);
    lv_obj_t* arc = lv_arc_create(screen);
    lv_obj_t* chart = lv_chart_create(screen);
    const lv_color_t primary = lv_theme_get_color_primary(screen);
    struct Case {
        std::string what;
        int32_t got;
        int32_t want;
    };
    // The getters run while the table is built, so it holds the values of the default state. A
    // negative knob pad makes the knob smaller than the track, a positive one larger.
    const std::vector<Case> cases = {
        {"switch radius", lv_obj_get_style_radius(sw, LV_PART_MAIN), LV_RADIUS_CIRCLE},
        {"switch anim", static_cast<int32_t>(lv_obj_get_style_anim_duration(sw, LV_PART_MAIN)), 120},
        {"switch bg", rgb(lv_obj_get_style_bg_color(sw, LV_PART_MAIN)), 0xE0E0E0},
        {"switch knob pad", lv_obj_get_style_pad_left(sw, LV_PART_KNOB), -3},
        {"switch knob bg", rgb(lv_obj_get_style_bg_color(sw, LV_PART_KNOB)), 0xFFFFFF},
        {"slider bg opa", lv_obj_get_style_bg_opa(slider, LV_PART_MAIN), LV_OPA_20},
        {"slider knob pad", lv_obj_get_style_pad_top(slider, LV_PART_KNOB), 5},
        {"slider indicator radius", lv_obj_get_style_radius(slider, LV_PART_INDICATOR), LV_RADIUS_CIRCLE},
        {"arc width", lv_obj_get_style_arc_width(arc, LV_PART_MAIN), 12},
        {"arc indicator width", lv_obj_get_style_arc_width(arc, LV_PART_INDICATOR), 12},
        {"arc rounded", lv_obj_get_style_arc_rounded(arc, LV_PART_INDICATOR), 1},
        {"arc knob pad", lv_obj_get_style_pad_right(arc, LV_PART_KNOB), 5},
        {"chart pad", lv_obj_get_style_pad_left(chart, LV_PART_MAIN), 8},
        {"chart line width", lv_obj_get_style_line_width(chart, LV_PART_ITEMS), 2},
        {"chart point width", lv_obj_get_style_width(chart, LV_PART_INDICATOR), 7},
        {"chart point height", lv_obj_get_style_height(chart, LV_PART_INDICATOR), 7},
        {"chart border", lv_obj_get_style_border_width(chart, LV_PART_MAIN), 2},
    };
    for (const Case& c : cases) EXPECT_EQ(c.got, c.want) << c.what;
    EXPECT_TRUE(lv_color_eq(lv_obj_get_style_arc_color(arc, LV_PART_INDICATOR), primary));
    // Checked before the state changes, so that the match below can only come from CHECKED. The
    // colour fades in, and the steps let the transition finish before it is read.
    EXPECT_FALSE(lv_color_eq(lv_obj_get_style_bg_color(sw, LV_PART_INDICATOR), primary));
    lv_obj_add_state(sw, LV_STATE_CHECKED);
    steps(3, 41);  // the indicator's transition
    EXPECT_TRUE(lv_color_eq(lv_obj_get_style_bg_color(sw, LV_PART_INDICATOR), primary));
    EXPECT_EQ(lv_obj_get_style_outline_width(slider, LV_PART_MAIN), 0);
    // No steps are needed here: the outline width is expected to change as soon as the state is
    // set.
    lv_obj_add_state(slider, LV_STATE_FOCUS_KEY);
    EXPECT_EQ(lv_obj_get_style_outline_width(slider, LV_PART_MAIN), 2);
}

}  // namespace
