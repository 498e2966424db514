// The default theme's looks of pressed, disabled and scrollable objects, and the transitions between them,
// as pixels on a 24-bit panel.
#include <gtest/gtest.h>

#include <memory>

#include "draw_fixture.h"
#include "lvgl.h"
#include "lvgl_test_support.h"

namespace {

constexpr uint32_t kPrimary = 0x2196F3;
constexpr uint32_t kScreen = 0xF5F5F5;

uint32_t hex(lv_color_t c) {
    return (uint32_t{c.red} << 16) | (uint32_t{c.green} << 8) | c.blue;
}

uint32_t mixed(uint32_t fg, uint32_t bg, uint8_t mix) {
    return hex(lv_color_mix(lv_color_hex(fg), lv_color_hex(bg), mix));
}

class StateLookTest : public ::testing::Test {
  protected:
    void SetUp() override {
        lv_init();
        lvgl_test::DisplayOptions options;
        options.color_format = LV_COLOR_FORMAT_RGB888;
        panel = std::make_unique<lvgl_test::MemoryDisplay>(320, 172, options);
        lv_display_set_default(panel->display());
        screen = lv_display_get_screen_active(panel->display());
        lv_obj_remove_flag(screen, LV_OBJ_FLAG_SCROLLABLE);
    }
    void TearDown() override {
        pointer.reset();
        panel.reset();
        lv_deinit();
    }
    // A 100x40 button at (50, 50) holding a label.
    lv_obj_t* button() {
        lv_obj_t* b = lv_button_create(screen);
        lv_obj_set_pos(b, 50, 50);
        lv_obj_set_size(b, 100, 40);
        label = lv_label_create(b);
        lv_label_set_text(label, "");
        return b;
    }
    uint32_t px(int32_t x, int32_t y) const { return panel->pixel(x, y); }

    std::unique_ptr<lvgl_test::MemoryDisplay> panel;
    std::unique_ptr<lvgl_test::ScriptedPointer> pointer;
    lv_obj_t* screen = nullptr;
    lv_obj_t* label = nullptr;
};

TEST_F(StateLookTest, APressedButtonDarkensAndGrowsOverTheTransitionAndGoesBackAfterTheDelay) {
    lv_obj_t* b = button();
    pointer = std::make_unique<lvgl_test::ScriptedPointer>(panel->display());
    lvgl_test::step(33);
    EXPECT_EQ(px(100, 70), kPrimary);
    EXPECT_EQ(px(48, 70), kScreen);  // the grown edge, not yet grown

    const uint32_t dark = mixed(0x000000, kPrimary, 35);
    pointer->press(100, 70);
    // Over the 80 ms the colour passes through shades between the two.
    bool between = false;
    for (int i = 0; i < 5; ++i) {
        lvgl_test::step(41);
        between = between || (px(100, 70) != kPrimary && px(100, 70) != dark);
    }
    EXPECT_TRUE(between);
    EXPECT_EQ(px(100, 70), dark);
    EXPECT_EQ(px(48, 70), dark);  // 2 px wider each side
    // The label has no filter of its own: it takes the pressed button's.
    EXPECT_EQ(hex(lv_obj_get_style_text_color(label, LV_PART_MAIN)), 0xFFFFFFu);
    EXPECT_EQ(lv_obj_get_style_color_filter_opa(label, LV_PART_MAIN), 35);

    // Released: the pressed look stays for the delay, then fades.
    pointer->release();
    lvgl_test::step(41);
    EXPECT_EQ(px(100, 70), dark);
    lvgl_test::steps(5, 41);
    EXPECT_EQ(px(100, 70), kPrimary);
    EXPECT_EQ(px(48, 70), kScreen);
    EXPECT_FALSE(lv_obj_has_state(b, LV_STATE_PRESSED));
}

TEST_F(StateLookTest, ADisabledButtonIsMixedWithGrey) {
    lv_obj_t* b = button();
    lv_obj_add_state(b, LV_STATE_DISABLED);
    lvgl_test::steps(6, 41);
    EXPECT_EQ(px(100, 70), mixed(0xE0E0E0, kPrimary, LV_OPA_50));
}

TEST_F(StateLookTest, AButtonCastsAShadowBelowItself) {
    button();
    lvgl_test::step(33);
    // Offset 2 down, blurred over 2 px: the rows under the button are darker than the screen, fading out.
    const uint32_t under = px(100, 90);
    const uint32_t further = px(100, 91);
    EXPECT_LT(under & 0xFF, kScreen & 0xFF);
    EXPECT_LT(under & 0xFF, further & 0xFF);
    EXPECT_EQ(px(100, 95), kScreen);
    EXPECT_EQ(px(100, 47), kScreen);  // nothing above it
}

TEST_F(StateLookTest, OnlyScrollableObjectsShowAScrollbar) {
    lv_obj_t* box = lv_obj_create(screen);
    lv_obj_set_pos(box, 10, 10);
    lv_obj_set_size(box, 100, 60);
    lv_obj_t* tall = lv_obj_create(box);
    lv_obj_remove_style_all(tall);
    lv_obj_set_size(tall, 10, 200);
    lv_obj_update_layout(screen);
    lv_area_t hor;
    lv_area_t ver;
    lv_obj_get_scrollbar_area(box, &hor, &ver);
    EXPECT_GE(ver.x2, ver.x1);
    lv_obj_remove_flag(box, LV_OBJ_FLAG_SCROLLABLE);
    lv_obj_get_scrollbar_area(box, &hor, &ver);
    EXPECT_LT(ver.x2, ver.x1);
    EXPECT_LT(hor.x2, hor.x1);
    // A bare object's scrollbar part has no width of its own.
    EXPECT_EQ(lv_obj_get_style_width(tall, LV_PART_SCROLLBAR), 0);
    EXPECT_EQ(lv_obj_get_style_width(tall, LV_PART_MAIN), 10);
}

class CornerPixelsTest : public DrawFixture {};

TEST_F(CornerPixelsTest, TheOutlineOfASquareBoxIsRoundedByItsWidthAndGap) {
    lv_obj_t* box = plain(screen, 50, 50, 40, 40);
    lv_obj_set_style_outline_width(box, 4, 0);
    lv_obj_set_style_outline_pad(box, 2, 0);
    lv_obj_set_style_outline_color(box, lv_color_hex(0xFFFFFF), 0);
    render();
    EXPECT_EQ(px(70, 45), 0xFFFFFFu);  // the middle of the top side
    EXPECT_EQ(px(44, 44), 0x000000u);  // the outer corner is cut off
    // The inner edge is rounded by the gap: its corner reaches into the gap, not into the box.
    EXPECT_NE(px(48, 48), 0x000000u);
    EXPECT_NE(px(48, 48), 0xFFFFFFu);
    EXPECT_EQ(px(49, 49), 0x000000u);
}

TEST_F(CornerPixelsTest, AnIndicatorLessRoundedThanItsBarStaysInsideTheBarsCorners) {
    lv_obj_t* bar = lv_bar_create(screen);
    lv_obj_remove_style_all(bar);
    lv_obj_set_pos(bar, 20, 20);
    lv_obj_set_size(bar, 200, 40);
    lv_obj_set_style_radius(bar, 20, 0);
    lv_obj_set_style_bg_color(bar, lv_color_hex(0xFFFFFF), LV_PART_INDICATOR);
    lv_obj_set_style_bg_opa(bar, LV_OPA_COVER, LV_PART_INDICATOR);
    lv_obj_set_style_radius(bar, 7, LV_PART_INDICATOR);
    lv_bar_set_value(bar, 50, LV_ANIM_OFF);
    render();
    EXPECT_EQ(px(22, 22), 0x000000u);  // outside the bar's round end
    EXPECT_EQ(px(40, 40), 0xFFFFFFu);
    EXPECT_EQ(px(118, 40), 0xFFFFFFu);
}

}  // namespace
