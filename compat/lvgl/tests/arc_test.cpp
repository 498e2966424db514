/*
 * Checks how an arc turns values into angles and how pointer and key input turn back into values.
 * make_arc gives a style-free arc of 100 x 100 at the origin, which puts its centre at (50, 50)
 * and lets tests use plain screen coordinates. It also makes the fixture's log record value
 * changes, so log.seen tells changes by input, which send an event, from setter calls, which do
 * not.
 */
#include <vector>

#include "lvgl.h"
#include "lvgl_fixture.h"

namespace {

class ArcTest : public LvglFixture {
  protected:
    lv_obj_t* make_arc() {
        lv_obj_t* arc = lv_arc_create(screen);
        // Without its styles the arc has no padding, so the ring lies at the edge of the 100 px
        // box where the drag test touches it.
        lv_obj_remove_style_all(arc);
        lv_obj_set_size(arc, 100, 100);
        lv_obj_set_pos(arc, 0, 0);
        lv_obj_update_layout(arc);
        log.watch(arc, "arc", {LV_EVENT_VALUE_CHANGED});
        return arc;
    }
    static std::pair<int32_t, int32_t> indicator(lv_obj_t* arc) {
        return {lv_arc_get_angle_start(arc), lv_arc_get_angle_end(arc)};
    }
};

using Angles = std::pair<int32_t, int32_t>;

TEST_F(ArcTest, Defaults) {
    lv_obj_t* arc = lv_arc_create(screen);
    lv_obj_update_layout(arc);
    EXPECT_EQ(lv_obj_get_width(arc), 130);
    EXPECT_EQ(lv_arc_get_bg_angle_start(arc), 135);
    EXPECT_EQ(lv_arc_get_bg_angle_end(arc), 45);
    EXPECT_EQ(indicator(arc), (Angles{135, 270}));
    EXPECT_EQ(lv_arc_get_min_value(arc), 0);
    EXPECT_EQ(lv_arc_get_max_value(arc), 100);
    EXPECT_EQ(lv_arc_get_rotation(arc), 0);
    EXPECT_TRUE(lv_obj_has_flag(arc, LV_OBJ_FLAG_CLICKABLE));
    EXPECT_FALSE(lv_obj_has_flag(arc, LV_OBJ_FLAG_SCROLLABLE));
    EXPECT_FALSE(lv_obj_has_flag_any(arc, LV_OBJ_FLAG_SCROLL_CHAIN));
}

// Only angles above 360 are reduced, and by a single turn: 450 becomes 90, 360 stays 360, and 800
// becomes 440, not 80.
TEST_F(ArcTest, SingleAngleSettersTakeOff360Once) {
    lv_obj_t* arc = make_arc();
    lv_arc_set_angles(arc, 270, 270 + 72);
    EXPECT_EQ(indicator(arc), (Angles{270, 342}));
    lv_arc_set_angles(arc, 270, 270 + 180);
    EXPECT_EQ(indicator(arc), (Angles{270, 90}));
    lv_arc_set_angles(arc, 0, 360);
    EXPECT_EQ(indicator(arc), (Angles{0, 360}));
    lv_arc_set_end_angle(arc, 800);
    EXPECT_EQ(lv_arc_get_angle_end(arc), 440);
    // Angles set directly stay while no value is set.
    lv_arc_set_bg_angles(arc, 0, 360);
    EXPECT_EQ(lv_arc_get_angle_end(arc), 440);
}

TEST_F(ArcTest, AnUnchangedIndicatorAngleStillRedrawsTheKnob) {
    lv_obj_t* arc = make_arc();
    lv_arc_set_angles(arc, 270, 300);
    lv_timer_t* refresh = lv_display_get_refr_timer(disp);
    // The unary plus turns each lambda into a plain function pointer; without it the three would
    // have different types and the braced list could not be deduced.
    for (auto set : {+[](lv_obj_t* a) { lv_arc_set_angles(a, 270, 300); },
                     +[](lv_obj_t* a) { lv_arc_set_start_angle(a, 270); },
                     +[](lv_obj_t* a) { lv_arc_set_end_angle(a, 300); }}) {
        lv_refr_now(disp);
        // The refresh timer serves as the sign of pending drawing: it is paused once everything is
        // drawn, and an invalidated area resumes it.
        ASSERT_TRUE(lv_timer_get_paused(refresh));
        set(arc);
        EXPECT_FALSE(lv_timer_get_paused(refresh));
    }
}

TEST_F(ArcTest, ValueSetsTheIndicatorByMode) {
    lv_obj_t* arc = make_arc();
    lv_arc_set_bg_angles(arc, 0, 180);
    struct Case {
        lv_arc_mode_t mode;
        int32_t value;
        Angles angles;
    };
    // The background spans 180 degrees for 0 to 100. Normal fills from the start, so 50 ends at
    // 90; reverse fills back from the end, so 25 starts at 180 - 45 = 135; symmetrical fills from
    // the middle at 90, so 75 reaches 135 and 25 reaches back to 45.
    const std::vector<Case> cases = {
        {LV_ARC_MODE_NORMAL, 0, {0, 0}},          {LV_ARC_MODE_NORMAL, 50, {0, 90}},
        {LV_ARC_MODE_NORMAL, 100, {0, 180}},      {LV_ARC_MODE_REVERSE, 25, {135, 180}},
        {LV_ARC_MODE_SYMMETRICAL, 75, {90, 135}}, {LV_ARC_MODE_SYMMETRICAL, 25, {45, 90}},
    };
    for (const Case& c : cases) {
        lv_arc_set_mode(arc, c.mode);
        lv_arc_set_value(arc, c.value);
        EXPECT_EQ(indicator(arc), c.angles) << c.mode << " " << c.value;
    }
    lv_arc_set_mode(arc, LV_ARC_MODE_NORMAL);
    lv_arc_set_value(arc, 150);
    EXPECT_EQ(lv_arc_get_value(arc), 100);
    // Shrinking the range pulls the value of 100 down to the new maximum and recomputes the
    // angles, so the indicator stays full.
    lv_arc_set_range(arc, 0, 50);
    EXPECT_EQ(lv_arc_get_value(arc), 50);
    EXPECT_EQ(indicator(arc), (Angles{0, 180}));
    // The background wrapping past 360 counts on.
    lv_arc_set_bg_angles(arc, 270, 90);
    lv_arc_set_value(arc, 25);
    EXPECT_EQ(indicator(arc), (Angles{270, 360}));
    EXPECT_TRUE(log.seen.empty());
}

TEST_F(ArcTest, DraggingOnTheRingSetsTheValue) {
    lv_obj_t* arc = make_arc();
    lv_arc_set_bg_angles(arc, 0, 360);
    lv_arc_set_value(arc, 0);
    make_pointer();
    // The press does not jump: the value turns towards the pointer by at most 720 degrees a second, 29
    // degrees in a 41 ms read.
    touch_at(50, 98);  // bottom of the ring: 90 degrees
    EXPECT_EQ(lv_arc_get_value(arc), 0);
    touch_at(50, 98);
    EXPECT_EQ(lv_arc_get_value(arc), 8);
    // The angle goes on from 29 to 58 and 87 and then stops at the pointer's 90, which is the
    // value 25.
    for (int i = 0; i < 3; ++i) touch_at(50, 98);
    EXPECT_EQ(lv_arc_get_value(arc), 25);
    touch_at(2, 50);  // left: 180
    EXPECT_EQ(lv_arc_get_value(arc), 33);
    for (int i = 0; i < 3; ++i) touch_at(2, 50);
    EXPECT_EQ(lv_arc_get_value(arc), 50);
    release();
    // One event per changed value: 8, 16, 24, 25 on the way to the bottom and 33, 41, 49, 50 on
    // the way to the left. The first press and the release add none.
    EXPECT_EQ(log.seen.size(), 8u);
    // The centre does not start a drag.
    touch_at(50, 52);
    release();
    EXPECT_EQ(lv_arc_get_value(arc), 50);
}

TEST_F(ArcTest, KeysStepTheValue) {
    lv_obj_t* arc = make_arc();
    lv_arc_set_value(arc, 99);
    lv_group_t* g = lv_group_create();
    lv_group_add_obj(g, arc);
    lv_group_send_data(g, LV_KEY_RIGHT);
    lv_group_send_data(g, LV_KEY_RIGHT);  // at the end: no change, no event
    lv_group_send_data(g, LV_KEY_DOWN);
    EXPECT_EQ(lv_arc_get_value(arc), 99);
    // 99 to 100 and 100 to 99 make the two events.
    EXPECT_EQ(log.seen.size(), 2u);
    lv_group_delete(g);
}

}  // namespace
