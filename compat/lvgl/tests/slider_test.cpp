/*
 * Checks which value a slider takes when it is set by code, touch or keys, and which events come
 * with it. make_slider gives a horizontal slider whose pixels convert to values by plain division,
 * and starts logging VALUE_CHANGED and RELEASED; tests that need a default or vertical slider
 * build their own. The log tells the sources apart, since changes from code add no entry and those
 * from input do.
 */
#include <vector>

#include "lvgl.h"
#include "lvgl_fixture.h"

namespace {

class SliderTest : public LvglFixture {
  protected:
    // A 200 px wide slider at (10, 10) without paddings, so a pixel maps to half a value.
    lv_obj_t* make_slider() {
        lv_obj_t* s = lv_slider_create(screen);
        lv_obj_remove_style_all(s);
        lv_obj_set_size(s, 200, 20);
        lv_obj_set_pos(s, 10, 10);
        lv_obj_update_layout(s);
        log.watch(s, "slider", {LV_EVENT_VALUE_CHANGED, LV_EVENT_RELEASED});
        return s;
    }
    size_t count(lv_event_code_t code) const {
        return static_cast<size_t>(
            std::count_if(log.seen.begin(), log.seen.end(), [&](const Seen& s) { return s.code == code; }));
    }
};

using Codes = std::vector<lv_event_code_t>;

TEST_F(SliderTest, DefaultsAndFlags) {
    lv_obj_t* s = lv_slider_create(screen);
    lv_obj_update_layout(s);
    EXPECT_EQ(lv_obj_get_width(s), 260);
    EXPECT_EQ(lv_obj_get_height(s), 13);
    EXPECT_EQ(lv_slider_get_min_value(s), 0);
    EXPECT_EQ(lv_slider_get_max_value(s), 100);
    EXPECT_EQ(lv_slider_get_value(s), 0);
    // The class check also accepts a base class, which is how a slider passes as a bar.
    EXPECT_TRUE(lv_obj_has_class(s, &lv_bar_class));
    EXPECT_FALSE(lv_obj_has_flag(s, LV_OBJ_FLAG_SCROLLABLE));
    EXPECT_TRUE(lv_obj_has_flag(s, LV_OBJ_FLAG_SCROLL_ON_FOCUS));
    // Horizontal: vertical drags go on to the parent, horizontal ones never.
    EXPECT_TRUE(lv_obj_has_flag(s, LV_OBJ_FLAG_SCROLL_CHAIN_VER));
    EXPECT_FALSE(lv_obj_has_flag(s, LV_OBJ_FLAG_SCROLL_CHAIN_HOR));
}

TEST_F(SliderTest, SetValueClampsAndRangeReclamps) {
    lv_obj_t* s = make_slider();
    struct Case {
        int32_t set;
        int32_t got;
    };
    for (const Case& c : std::vector<Case>{{50, 50}, {-5, 0}, {250, 100}, {100, 100}}) {
        lv_slider_set_value(s, c.set, LV_ANIM_OFF);
        EXPECT_EQ(lv_slider_get_value(s), c.got) << c.set;
    }
    // The last case left the value at 100, which the new range cuts to 92.
    lv_slider_set_range(s, 8, 92);
    EXPECT_EQ(lv_slider_get_value(s), 92);
    lv_slider_set_range(s, 100, 0);  // reversed
    EXPECT_EQ(lv_slider_get_min_value(s), 100);
    EXPECT_EQ(lv_slider_get_max_value(s), 0);
    // 92 lies between 0 and 100 whichever end is called the minimum, so the reversed range leaves
    // it alone.
    EXPECT_EQ(lv_slider_get_value(s), 92);
    EXPECT_TRUE(log.seen.empty());  // code sends no VALUE_CHANGED
}

TEST_F(SliderTest, AnimatedValueAnswersTheTargetAtOnce) {
    lv_obj_t* s = make_slider();
    // make_slider strips the styles, so the animation's duration has to be set here.
    lv_obj_set_style_anim_duration(s, 500, 0);
    lv_slider_set_value(s, 80, LV_ANIM_ON);
    EXPECT_EQ(lv_slider_get_value(s), 80);
    EXPECT_EQ(lv_anim_count_running(), 1);
    lv_slider_set_value(s, 30, LV_ANIM_OFF);  // cancels the animation
    EXPECT_EQ(lv_anim_count_running(), 0);
    EXPECT_EQ(lv_slider_get_value(s), 30);
}

TEST_F(SliderTest, ATapSetsTheValueAndADragFollowsAndClamps) {
    lv_obj_t* s = make_slider();
    make_pointer();
    touch_at(110, 20);  // the middle
    release();
    EXPECT_EQ(lv_slider_get_value(s), 50);
    // VALUE_CHANGED comes from the class handler of RELEASED, before the callbacks of RELEASED.
    EXPECT_EQ(log.codes(), (Codes{LV_EVENT_VALUE_CHANGED, LV_EVENT_RELEASED}));

    log.seen.clear();
    touch_at(110, 20);
    touch_at(115, 20);  // 5 px: below the scroll limit, no drag yet
    EXPECT_EQ(lv_slider_get_value(s), 50);
    EXPECT_FALSE(lv_slider_is_dragged(s));
    touch_at(130, 20);  // 20 px: dragging
    EXPECT_TRUE(lv_slider_is_dragged(s));
    // (130 - 10) * 100 / 200 = 60: the value follows the finger's position, not the distance
    // dragged.
    EXPECT_EQ(lv_slider_get_value(s), 60);
    // The slider ends at x 209. The finger has left it, but the drag keeps driving the value, held
    // at 100.
    touch_at(400, 20);  // past the end
    EXPECT_EQ(lv_slider_get_value(s), 100);
    touch_at(420, 20);  // no change: no event
    release();
    EXPECT_FALSE(lv_slider_is_dragged(s));
    EXPECT_EQ(lv_slider_get_value(s), 100);
    // One change is for 60 and one for 100; the move to 420 and the release find the value already
    // at 100.
    EXPECT_EQ(log.codes(), (Codes{LV_EVENT_VALUE_CHANGED, LV_EVENT_VALUE_CHANGED, LV_EVENT_RELEASED}));
}

TEST_F(SliderTest, KeysStepByOneWithValueChanged) {
    lv_obj_t* s = make_slider();
    lv_group_t* g = lv_group_create();
    lv_group_add_obj(g, s);
    lv_slider_set_value(s, 10, LV_ANIM_OFF);
    lv_group_send_data(g, LV_KEY_RIGHT);
    lv_group_send_data(g, LV_KEY_UP);
    EXPECT_EQ(lv_slider_get_value(s), 12);
    lv_group_send_data(g, LV_KEY_LEFT);
    EXPECT_EQ(lv_slider_get_value(s), 11);
    lv_group_send_data(g, LV_KEY_ENTER);
    // RIGHT, UP and LEFT each changed the value; ENTER did not.
    EXPECT_EQ(count(LV_EVENT_VALUE_CHANGED), 3u);
    lv_group_delete(g);
}

TEST_F(SliderTest, VerticalSliderGrowsFromTheBottom) {
    lv_obj_t* s = lv_slider_create(screen);
    lv_obj_remove_style_all(s);
    lv_obj_set_size(s, 20, 100);
    lv_obj_set_pos(s, 10, 10);
    lv_obj_update_layout(s);
    // The flags are the reverse of a horizontal slider's: a drag along the slider's own axis is
    // not passed to the parent.
    EXPECT_FALSE(lv_obj_has_flag(s, LV_OBJ_FLAG_SCROLL_CHAIN_VER));
    EXPECT_TRUE(lv_obj_has_flag(s, LV_OBJ_FLAG_SCROLL_CHAIN_HOR));
    make_pointer();
    // The bottom row is 10 + 99 = 109, and 109 - 84 = 25 of 100 rows gives the value 25.
    touch_at(20, 84);  // 25 px above the bottom row
    release();
    EXPECT_EQ(lv_slider_get_value(s), 25);
}

TEST_F(SliderTest, RangeModeMovesTheNearerKnob) {
    lv_obj_t* s = make_slider();
    lv_slider_set_mode(s, LV_SLIDER_MODE_RANGE);
    lv_slider_set_value(s, 80, LV_ANIM_OFF);
    lv_slider_set_left_value(s, 20, LV_ANIM_OFF);
    make_pointer();
    // 60 * 100 / 200 = 30 is 10 from the left knob's 20 and 50 from the right knob's 80.
    touch_at(10 + 60, 20);  // value 30: nearer the left knob
    release();
    EXPECT_EQ(lv_slider_get_left_value(s), 30);
    EXPECT_EQ(lv_slider_get_value(s), 80);
    // 70 is 10 from the right knob and 40 from the left one, now at 30.
    touch_at(10 + 140, 20);  // value 70: the right knob
    release();
    EXPECT_EQ(lv_slider_get_value(s), 70);
    lv_slider_set_left_value(s, 90, LV_ANIM_OFF);  // not past the right knob
    EXPECT_EQ(lv_slider_get_left_value(s), 70);
}

}  // namespace
