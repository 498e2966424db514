/*
 * Renders LVGL widgets on a test display and compares single pixels with expected colours, so a
 * wrong position, state or value mapping shows up as a wrong colour. Parts get flat, differing
 * colours, and the sampled coordinates are worked out from each widget's position and size. After
 * a setter, a render must come before the pixels are read. The QR test passes its pixels to a
 * decoder and compares the text instead.
 */
#include "draw_fixture.h"
#include "lvgl.h"
#include "qr_decode.h"

namespace {

constexpr uint32_t kGrey = 0x404040;
constexpr uint32_t kRed = 0xFF0000;
constexpr uint32_t kGreen = 0x00FF00;
constexpr uint32_t kWhite = 0xFFFFFF;
constexpr uint32_t kBlack = 0x000000;

class WidgetPixelsTest : public DrawFixture {
  protected:
    // A widget without theme styles at (x, y), w x h, with an opaque MAIN background.
    template <class Create>
    lv_obj_t* widget(Create create, int32_t x, int32_t y, int32_t w, int32_t h) {
        lv_obj_t* obj = create(screen);
        // Creation may have applied theme styles. This call drops local styles too, so it has to
        // stay ahead of the setters below.
        lv_obj_remove_style_all(obj);
        lv_obj_set_pos(obj, x, y);
        lv_obj_set_size(obj, w, h);
        lv_obj_set_style_bg_color(obj, lv_color_hex(kGrey), 0);
        lv_obj_set_style_bg_opa(obj, LV_OPA_COVER, 0);
        return obj;
    }
    // The selector may carry state bits besides the part: with INDICATOR | CHECKED the colour
    // counts only while the widget is checked.
    static void fill(lv_obj_t* obj, lv_part_t part, uint32_t color) {
        lv_obj_set_style_bg_color(obj, lv_color_hex(color), part);
        lv_obj_set_style_bg_opa(obj, LV_OPA_COVER, part);
    }
};

TEST_F(WidgetPixelsTest, SwitchKnobSitsLeftOrRightAndTheIndicatorShowsWhenChecked) {
    lv_obj_t* sw = widget(lv_switch_create, 10, 10, 52, 30);
    fill(sw, lv_style_selector_t{LV_PART_INDICATOR} | LV_STATE_CHECKED, kRed);
    fill(sw, LV_PART_KNOB, kWhite);
    render();
    // The knob is a square of the switch's height, so it covers x 10 to 39 here and 32 to 61 once
    // checked; 25 and 55 each lie in only one of these.
    EXPECT_EQ(px(25, 25), kWhite);  // knob on the left
    EXPECT_EQ(px(55, 25), kGrey);
    lv_obj_add_state(sw, LV_STATE_CHECKED);  // without VALUE_CHANGED the knob jumps
    render();
    EXPECT_EQ(px(25, 25), kRed);
    EXPECT_EQ(px(55, 25), kWhite);
}

TEST_F(WidgetPixelsTest, SwitchKnobSlidesOverTheAnimationTime) {
    lv_obj_t* sw = widget(lv_switch_create, 10, 10, 52, 30);
    fill(sw, LV_PART_KNOB, kWhite);
    lv_obj_set_style_anim_duration(sw, 200, 0);
    lvgl_test::ScriptedPointer pointer(panel->display());
    pointer.click(30, 25);
    EXPECT_TRUE(lv_obj_has_state(sw, LV_STATE_CHECKED));
    // Two steps of 41 make 82 of the 200, so the knob is under way: x 11 belongs to its start
    // position and x 61 to its end position. Five more steps reach 287, past the end.
    lvgl_test::steps(2, 41);
    EXPECT_EQ(px(11, 25), kGrey);  // left the start
    EXPECT_EQ(px(61, 25), kGrey);  // not at the end yet
    lvgl_test::steps(5, 41);
    EXPECT_EQ(px(61, 25), kWhite);
}

TEST_F(WidgetPixelsTest, SliderIndicatorAndKnobFollowTheValue) {
    lv_obj_t* s = widget(lv_slider_create, 20, 20, 200, 20);
    fill(s, LV_PART_INDICATOR, kRed);
    fill(s, LV_PART_KNOB, kGreen);
    struct Case {
        int32_t value;
        int32_t knob_x;
    };
    // The knob centres on 20 + 200 * value / 100, so 50 gives 120. It reaches 10 px to either side
    // and would hide x 25 at value 0 and x 215 at value 100, hence the two conditions.
    for (const Case& c : {Case{0, 20}, Case{50, 120}, Case{100, 220}}) {
        lv_slider_set_value(s, c.value, LV_ANIM_OFF);
        render();
        EXPECT_EQ(px(c.knob_x, 30), kGreen) << c.value;
        EXPECT_EQ(px(c.knob_x - 1, 30), kGreen) << c.value;
        if (c.value > 0) {
            EXPECT_EQ(px(25, 30), kRed) << c.value;
        }  // indicator from the left
        if (c.value < 100) {
            EXPECT_EQ(px(215, 30), kGrey) << c.value;
        }  // background beyond it
    }
    // The knob is as high as the slider and reaches half its size past the ends.
    EXPECT_EQ(px(228, 30), kGreen);
    EXPECT_EQ(px(231, 30), kBlack);
    EXPECT_EQ(px(220, 19), kBlack);
}

TEST_F(WidgetPixelsTest, ArcIndicatorCoversItsAngles) {
    lv_obj_t* arc = widget(lv_arc_create, 10, 10, 100, 100);
    // widget() made the background opaque; left so, the centre would read grey instead of the
    // black screen.
    lv_obj_set_style_bg_opa(arc, LV_OPA_TRANSP, 0);
    lv_obj_set_style_arc_width(arc, 10, 0);
    lv_obj_set_style_arc_color(arc, lv_color_hex(kGrey), 0);
    lv_obj_set_style_arc_width(arc, 10, LV_PART_INDICATOR);
    lv_obj_set_style_arc_color(arc, lv_color_hex(kWhite), LV_PART_INDICATOR);
    lv_arc_set_bg_angles(arc, 0, 360);
    // Centre (60, 60), radius 50: the stroke's middle lies 45 px out.
    const lv_point_t top{60, 15};
    const lv_point_t right{105, 60};
    const lv_point_t left{15, 60};
    lv_arc_set_angles(arc, 270, 270);  // 0 %: nothing
    render();
    EXPECT_TRUE(near_color(px(top.x, top.y), kGrey, 8));
    // Angles run clockwise from the right, so 270 is the top and 450 wraps to 90, the bottom. The
    // sample moves 5 px off the top because the indicator's edge lies there.
    lv_arc_set_angles(arc, 270, 270 + 180);  // 50 %: the right half from the top
    render();
    EXPECT_TRUE(near_color(px(top.x + 5, top.y), kWhite, 8));
    EXPECT_TRUE(near_color(px(right.x, right.y), kWhite, 8));
    EXPECT_TRUE(near_color(px(left.x, left.y), kGrey, 8));
    lv_arc_set_angles(arc, 0, 360);  // a full ring
    render();
    EXPECT_TRUE(near_color(px(left.x, left.y), kWhite, 8));
    EXPECT_EQ(px(60, 60), kBlack);  // the inside stays empty
}

TEST_F(WidgetPixelsTest, ChartDrawsSegmentsOnlyBetweenPointsWithValues) {
    lv_obj_t* chart = widget(lv_chart_create, 0, 0, 101, 51);
    lv_obj_set_style_bg_color(chart, lv_color_hex(kBlack), 0);
    lv_obj_set_style_line_width(chart, 3, LV_PART_ITEMS);
    lv_chart_set_div_line_count(chart, 0, 0);
    lv_chart_set_point_count(chart, 3);
    lv_chart_set_range(chart, LV_CHART_AXIS_PRIMARY_Y, 0, 50);
    lv_chart_series_t* ser = lv_chart_add_series(chart, lv_color_hex(kRed), LV_CHART_AXIS_PRIMARY_Y);
    // Three writes fill all three points, which lie at x 0, 50 and 100; x 25 and 75 are the
    // middles of the two segments.
    lv_chart_set_next_value(chart, ser, 25);
    lv_chart_set_next_value(chart, ser, 25);
    lv_chart_set_next_value(chart, ser, LV_CHART_POINT_NONE);
    render();
    // SHIFT mode: the oldest point (here the first written) is leftmost; y = 51 - 25 * 51 / 50.
    EXPECT_TRUE(near_color(px(25, 26), kRed, 40));
    EXPECT_EQ(px(25, 10), kBlack);
    EXPECT_EQ(px(75, 26), kBlack);  // towards the point without a value: no segment
}

TEST_F(WidgetPixelsTest, ChartDivisionLinesSplitTheContent) {
    lv_obj_t* chart = widget(lv_chart_create, 0, 0, 101, 51);
    lv_obj_set_style_bg_color(chart, lv_color_hex(kBlack), 0);
    lv_obj_set_style_line_width(chart, 1, 0);
    lv_obj_set_style_line_color(chart, lv_color_hex(kWhite), 0);
    lv_chart_set_div_line_count(chart, 3, 0);
    render();
    // Three lines over 51 px lie at y 0, 25 and 50, which leaves y 12 in a gap.
    EXPECT_TRUE(near_color(px(50, 25), kWhite, 40));
    EXPECT_TRUE(near_color(px(50, 0), kWhite, 40));
    EXPECT_EQ(px(50, 12), kBlack);
    lv_chart_set_div_line_count(chart, 0, 5);  // vertical: every 25 px
    render();
    EXPECT_EQ(px(50, 25), kWhite);
    EXPECT_EQ(px(75, 10), kWhite);
    EXPECT_EQ(px(60, 10), kBlack);
}

TEST_F(WidgetPixelsTest, ScrollbarShowsWhereTheContentIsScrolled) {
    lv_obj_t* cont = plain(screen, 0, 0, 200, 100);
    plain(cont, 0, 0, 50, 300);
    fill(cont, LV_PART_SCROLLBAR, kWhite);
    lv_obj_set_style_width(cont, 4, LV_PART_SCROLLBAR);
    render();
    // The view shows 100 of 300 px, so the bar takes about a third of the height: roughly y 0 to
    // 33 here and 67 to 100 at offset 200, the furthest scroll.
    EXPECT_EQ(px(198, 10), kWhite);
    EXPECT_EQ(px(198, 60), kBlack);
    lv_obj_scroll_to_y(cont, 200, LV_ANIM_OFF);
    render();
    EXPECT_EQ(px(198, 10), kBlack);
    EXPECT_EQ(px(198, 90), kWhite);
}

TEST_F(WidgetPixelsTest, QrCodeOnTheScreenDecodesBackToItsText) {
    if (!zbar_available()) GTEST_SKIP() << "zbarimg is not installed";
    lv_obj_t* qr = lv_qrcode_create(screen);
    lv_qrcode_set_size(qr, 96);
    lv_obj_set_pos(qr, 30, 20);
    const std::string text = "WIFI:T:WPA;S:Vormand-Q3;P:22446688;;";
    ASSERT_EQ(lv_qrcode_update(qr, text.data(), static_cast<uint32_t>(text.size())), LV_RESULT_OK);
    render();
    // The callback receives coordinates within the code; adding the widget's position (30, 20)
    // turns them into screen pixels.
    EXPECT_EQ(zbar_decode(96, [&](int32_t x, int32_t y) { return px(30 + x, 20 + y) == kBlack; }), text);
}

}  // namespace
