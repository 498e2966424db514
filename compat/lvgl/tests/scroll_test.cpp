/*
 * Checks where content ends up, and which events are sent, when a scroll is started by code, a
 * drag, a focus change or an arrow key, and how snapping and scrollbars follow. The tests build
 * unstyled boxes whose offsets can be worked out by hand, then call a scroll function or feed
 * pointer positions. Two logs record the outcome: scrolls keeps scroll events with the kind of
 * their param, and the fixture's log keeps the codes of watched objects. Animated scrolls and
 * throws need settle before their final offset is read.
 */
#include <string>
#include <utility>
#include <vector>

#include "lvgl.h"
#include "lvgl_fixture.h"

namespace {

// What a scroll event carried: no param, an input device or an animation.
enum class Param { none, indev, anim };

struct ScrollSeen {
    lv_event_code_t code;
    Param param;
    bool operator==(const ScrollSeen& o) const { return code == o.code && param == o.param; }
};

using ScrollLog = std::vector<ScrollSeen>;

// The param is an untyped pointer, so its kind is inferred from the event code: on SCROLL_BEGIN a
// param means an animation, on the other two it means the input device. A drag's SCROLL_BEGIN
// carries no param and is logged as none.
void record_scroll(lv_event_t* e) {
    auto* log = static_cast<ScrollLog*>(lv_event_get_user_data(e));
    const lv_event_code_t code = lv_event_get_code(e);
    // The callback is registered for all events, so the rest are dropped here. SCROLL is dropped
    // too: it comes with movement, and logging it would make the expected logs depend on how many
    // steps an animation took.
    if (code != LV_EVENT_SCROLL_BEGIN && code != LV_EVENT_SCROLL_END && code != LV_EVENT_SCROLL_THROW_BEGIN)
        return;
    void* param = lv_event_get_param(e);
    Param kind = Param::none;
    if (param && code == LV_EVENT_SCROLL_BEGIN) {
        kind = Param::anim;
    } else if (param) {
        kind = Param::indev;
    }
    log->push_back({code, kind});
}

class ScrollTest : public LvglFixture {
  protected:
    // A container without styles: its content box is its box.
    lv_obj_t* box(lv_obj_t* parent, int32_t x, int32_t y, int32_t w, int32_t h) {
        lv_obj_t* obj = lv_obj_create(parent);
        lv_obj_remove_style_all(obj);
        lv_obj_set_pos(obj, x, y);
        lv_obj_set_size(obj, w, h);
        return obj;
    }
    void watch_scroll(lv_obj_t* obj) { lv_obj_add_event_cb(obj, record_scroll, LV_EVENT_ALL, &scrolls); }
    // 1230 ms in thirty steps, enough for the scroll animations and throws in these tests to
    // finish.
    void settle() { steps(30, 41); }

    ScrollLog scrolls;
};

using Codes = std::vector<lv_event_code_t>;

TEST_F(ScrollTest, ExtentsFollowTheContentAndScrollToStaysWithinIt) {
    lv_obj_t* cont = box(screen, 0, 0, 200, 100);
    lv_obj_t* tall = box(cont, 0, 0, 50, 300);
    lv_obj_t* wide = box(cont, 0, 20, 400, 10);
    // Positions and sizes take effect in the layout pass; without it the extents below would be
    // read from stale coordinates.
    lv_obj_update_layout(cont);
    EXPECT_EQ(lv_obj_get_scroll_top(cont), 0);
    // The content height of 300 less the view's 100; to the right it is 400 less 200.
    EXPECT_EQ(lv_obj_get_scroll_bottom(cont), 200);
    EXPECT_EQ(lv_obj_get_scroll_left(cont), 0);
    EXPECT_EQ(lv_obj_get_scroll_right(cont), 200);

    lv_obj_scroll_to(cont, 50, 80, LV_ANIM_OFF);
    EXPECT_EQ(lv_obj_get_scroll_x(cont), 50);
    EXPECT_EQ(lv_obj_get_scroll_y(cont), 80);
    lv_area_t c;
    lv_obj_get_coords(tall, &c);
    EXPECT_EQ(c.x1, -50);
    EXPECT_EQ(c.y1, -80);
    EXPECT_EQ(lv_obj_get_scroll_right(cont), 150);
    EXPECT_EQ(lv_obj_get_scroll_bottom(cont), 120);

    lv_obj_scroll_to(cont, 1000, -5, LV_ANIM_OFF);
    EXPECT_EQ(lv_obj_get_scroll_x(cont), 200);
    EXPECT_EQ(lv_obj_get_scroll_y(cont), 0);

    // scroll_by has no bounds; past the end the extent is negative.
    lv_obj_scroll_by(cont, -50, 0, LV_ANIM_OFF);
    // A negative x moves the content left, so the offset grows from 200 to 250, and 400 - 200 -
    // 250 leaves -50.
    EXPECT_EQ(lv_obj_get_scroll_x(cont), 250);
    EXPECT_EQ(lv_obj_get_scroll_right(cont), -50);

    // Hidden and floating children do not count; a floating child stays put.
    lv_obj_add_flag(wide, LV_OBJ_FLAG_HIDDEN);
    // Only the 50 pixel wide child counts now: 50 - 200 - 250 = -400.
    EXPECT_EQ(lv_obj_get_scroll_right(cont), -400);
    lv_obj_remove_flag(wide, LV_OBJ_FLAG_HIDDEN);
    lv_obj_add_flag(wide, LV_OBJ_FLAG_FLOATING);
    lv_obj_scroll_to_x(cont, 0, LV_ANIM_OFF);
    lv_obj_update_layout(cont);
    lv_obj_get_coords(wide, &c);
    EXPECT_EQ(c.x1, 0);
    // The floating child is checked both right after the scroll and after another layout pass,
    // since either of them could move it.
    lv_obj_scroll_by(cont, 0, -30, LV_ANIM_OFF);
    lv_obj_get_coords(wide, &c);
    EXPECT_EQ(c.y1, 20);
    lv_obj_update_layout(cont);
    lv_obj_get_coords(wide, &c);
    EXPECT_EQ(c.y1, 20);
}

TEST_F(ScrollTest, UnanimatedScrollSendsBeginScrollEndAndNothingWithoutMovement) {
    lv_obj_t* cont = box(screen, 0, 0, 200, 100);
    box(cont, 0, 0, 50, 300);
    lv_obj_update_layout(cont);
    log.watch(cont, "cont", {LV_EVENT_SCROLL_BEGIN, LV_EVENT_SCROLL, LV_EVENT_SCROLL_END});
    lv_obj_scroll_by(cont, 0, -10, LV_ANIM_OFF);
    EXPECT_EQ(log.codes(), (Codes{LV_EVENT_SCROLL_BEGIN, LV_EVENT_SCROLL, LV_EVENT_SCROLL_END}));
    EXPECT_FALSE(lv_obj_has_state(cont, LV_STATE_SCROLLED));
    log.seen.clear();
    lv_obj_scroll_by(cont, 0, 0, LV_ANIM_OFF);
    // The scroll above left the offset at 10, so these targets equal the current position and no
    // event is due, animated or not.
    lv_obj_scroll_to_y(cont, 10, LV_ANIM_OFF);
    lv_obj_scroll_to_y(cont, 10, LV_ANIM_ON);
    EXPECT_TRUE(log.seen.empty());
}

TEST_F(ScrollTest, AnimatedScrollEasesOutOverItsSpeedClampedTime) {
    lv_obj_t* cont = box(screen, 0, 0, 200, 100);
    box(cont, 0, 0, 400, 50);
    lv_obj_update_layout(cont);
    watch_scroll(cont);
    int32_t begin_end_value = 0;
    lv_obj_add_event_cb(
        cont,
        [](lv_event_t* e) {
            *static_cast<int32_t*>(lv_event_get_user_data(e)) = lv_event_get_scroll_anim(e)->end_value;
        },
        LV_EVENT_SCROLL_BEGIN, &begin_end_value);
    lv_obj_scroll_to_x(cont, 32, LV_ANIM_ON);
    // The animation runs on the content's shift, which is the offset with its sign turned: 32
    // becomes -32.
    EXPECT_EQ(begin_end_value, -32);
    EXPECT_EQ(lv_obj_get_scroll_x(cont), 0);
    lv_point_t end;
    lv_obj_get_scroll_end(cont, &end);
    EXPECT_EQ(end.x, 32);
    EXPECT_TRUE(lv_obj_has_state(cont, LV_STATE_SCROLLED));
    // 32 px at half the 320 px width per second: 200 ms.
    steps(4, 41);
    EXPECT_GT(lv_obj_get_scroll_x(cont), 16);  // ease-out: more than half way after 164 ms
    EXPECT_LT(lv_obj_get_scroll_x(cont), 32);
    EXPECT_EQ(scrolls, (ScrollLog{{LV_EVENT_SCROLL_BEGIN, Param::anim}}));
    step(41);
    EXPECT_EQ(lv_obj_get_scroll_x(cont), 32);
    EXPECT_EQ(scrolls, (ScrollLog{{LV_EVENT_SCROLL_BEGIN, Param::anim}, {LV_EVENT_SCROLL_END, Param::none}}));
    EXPECT_FALSE(lv_obj_has_state(cont, LV_STATE_SCROLLED));
}

TEST_F(ScrollTest, ASupersededAnimationThatNeverSteppedSendsNoEnd) {
    lv_obj_t* cont = box(screen, 0, 0, 200, 100);
    box(cont, 0, 0, 400, 50);
    lv_obj_update_layout(cont);
    watch_scroll(cont);
    lv_obj_scroll_to_x(cont, 60, LV_ANIM_ON);
    // The first animation is replaced before any time passes: it has sent its begin but moved
    // nothing, so the log holds two begins and one end.
    lv_obj_scroll_to_x(cont, 100, LV_ANIM_ON);
    settle();
    EXPECT_EQ(scrolls, (ScrollLog{{LV_EVENT_SCROLL_BEGIN, Param::anim},
                                  {LV_EVENT_SCROLL_BEGIN, Param::anim},
                                  {LV_EVENT_SCROLL_END, Param::none}}));
    EXPECT_EQ(lv_obj_get_scroll_x(cont), 100);
}

TEST_F(ScrollTest, DeletingTheObjectEndsItsScrollAnimationQuietly) {
    lv_obj_t* cont = box(screen, 0, 0, 200, 100);
    box(cont, 0, 0, 400, 50);
    lv_obj_update_layout(cont);
    lv_obj_scroll_to_x(cont, 100, LV_ANIM_ON);
    steps(2, 41);
    // The animation is 82 ms in and still running. Left behind, it would go on moving a deleted
    // object, so the count must drop to 0 at once.
    lv_obj_delete(cont);
    EXPECT_EQ(lv_anim_count_running(), 0);
    settle();
}

TEST_F(ScrollTest, ScrollBeginMayRetargetTheAnimation) {
    lv_obj_t* cont = box(screen, 0, 0, 200, 100);
    box(cont, 0, 0, 400, 50);
    lv_obj_update_layout(cont);
    // The end value has the opposite sign of the offset: -50 makes the scroll stop at 50 instead
    // of the 150 asked for below.
    lv_obj_add_event_cb(
        cont, [](lv_event_t* e) { lv_event_get_scroll_anim(e)->end_value = -50; }, LV_EVENT_SCROLL_BEGIN,
        nullptr);
    lv_obj_scroll_to_x(cont, 150, LV_ANIM_ON);
    settle();
    EXPECT_EQ(lv_obj_get_scroll_x(cont), 50);
}

TEST_F(ScrollTest, ScrollToViewMovesTheLeastAndSnapsWhenAsked) {
    lv_obj_t* cont = box(screen, 0, 0, 200, 100);
    lv_obj_t* far = box(cont, 300, 0, 50, 40);
    lv_obj_t* near = box(cont, 10, 0, 50, 40);
    // No layout call comes first, so scroll_to_view has to bring the new sizes up to date itself.
    // The right edge of far is at 350, and 350 - 200 = 150 just shows it.
    lv_obj_scroll_to_view(far, LV_ANIM_OFF);
    EXPECT_EQ(lv_obj_get_scroll_x(cont), 150);
    // The view now spans 150 to 349 and near starts at 10, left of it, so the left edges are
    // aligned.
    lv_obj_scroll_to_view(near, LV_ANIM_OFF);
    EXPECT_EQ(lv_obj_get_scroll_x(cont), 10);
    lv_obj_scroll_to_view(near, LV_ANIM_OFF);  // already shown
    EXPECT_EQ(lv_obj_get_scroll_x(cont), 10);

    // Snapping to the centre is not kept within the content.
    lv_obj_scroll_to_x(cont, 0, LV_ANIM_OFF);
    lv_obj_set_scroll_snap_x(cont, LV_SCROLL_SNAP_CENTER);
    lv_obj_scroll_to_view(far, LV_ANIM_OFF);
    // The centre of far is at 325 and half the view is 100, giving 225, past the content's limit
    // of 150.
    EXPECT_EQ(lv_obj_get_scroll_x(cont), 225);

    // The scroll direction limits it.
    lv_obj_set_scroll_snap_x(cont, LV_SCROLL_SNAP_NONE);
    lv_obj_scroll_to_x(cont, 0, LV_ANIM_OFF);
    lv_obj_set_scroll_dir(cont, LV_DIR_VER);
    lv_obj_scroll_to_view(far, LV_ANIM_OFF);
    EXPECT_EQ(lv_obj_get_scroll_x(cont), 0);
}

TEST_F(ScrollTest, ScrollToViewRecursiveShowsTheObjectThroughEveryAncestor) {
    lv_obj_t* outer = box(screen, 0, 0, 200, 100);
    lv_obj_t* inner = box(outer, 0, 150, 200, 100);
    lv_obj_t* item = box(inner, 0, 150, 20, 20);
    lv_obj_scroll_to_view_recursive(item, LV_ANIM_OFF);
    // The item ends at 170 in inner, so 170 - 100 = 70. That puts it at 150 + 150 - 70 = 230 to
    // 249 in outer, which needs 250 - 100 = 150.
    EXPECT_EQ(lv_obj_get_scroll_y(inner), 70);
    EXPECT_EQ(lv_obj_get_scroll_y(outer), 150);
    lv_area_t c;
    lv_obj_get_coords(item, &c);
    EXPECT_EQ(c.y1, 80);
    EXPECT_EQ(c.y2, 99);

    // Animated: the ancestors aim at where the inner scroll will bring the item.
    lv_obj_scroll_to(inner, 0, 0, LV_ANIM_OFF);
    lv_obj_scroll_to(outer, 0, 0, LV_ANIM_OFF);
    // At the start the item still lies at 300 to 319 in outer; aiming at that would give 220
    // instead of 150.
    lv_obj_scroll_to_view_recursive(item, LV_ANIM_ON);
    settle();
    EXPECT_EQ(lv_obj_get_scroll_y(inner), 70);
    EXPECT_EQ(lv_obj_get_scroll_y(outer), 150);
}

TEST_F(ScrollTest, ADragPastTheScrollLimitScrollsAndNeverClicks) {
    lv_obj_t* cont = box(screen, 0, 0, 200, 100);
    lv_obj_t* item = box(cont, 0, 0, 50, 300);
    make_pointer();
    watch_scroll(cont);
    log.watch(item, "item", kInputCodes);
    touch_at(25, 50);
    EXPECT_TRUE(lv_obj_has_state(item, LV_STATE_PRESSED));
    touch_at(25, 45);  // 5 px: still a press
    EXPECT_EQ(lv_obj_get_scroll_y(cont), 0);
    EXPECT_TRUE(scrolls.empty());
    touch_at(25, 38);  // 12 px: a scroll; this read's 7 px move the content
    EXPECT_EQ(lv_obj_get_scroll_y(cont), 7);
    // Once the scroll begins, the item loses its pressed state, yet it still hears RELEASED, as
    // the log below shows.
    EXPECT_FALSE(lv_obj_has_state(item, LV_STATE_PRESSED));
    EXPECT_TRUE(lv_obj_is_scrolling(cont));
    touch_at(25, 30);
    EXPECT_EQ(lv_obj_get_scroll_y(cont), 15);
    release();
    settle();
    EXPECT_EQ(log.codes(), (Codes{LV_EVENT_PRESSED, LV_EVENT_RELEASED}));
    ASSERT_GE(scrolls.size(), 3u);
    EXPECT_EQ(scrolls.front(), (ScrollSeen{LV_EVENT_SCROLL_BEGIN, Param::none}));
    EXPECT_EQ(scrolls[1], (ScrollSeen{LV_EVENT_SCROLL_THROW_BEGIN, Param::indev}));
    EXPECT_EQ(scrolls.back(), (ScrollSeen{LV_EVENT_SCROLL_END, Param::indev}));
    // The momentum carried the content on after the release.
    EXPECT_EQ(scrolls.size(), 3u);  // the throw's steps only move the content
    EXPECT_GT(lv_obj_get_scroll_y(cont), 15);
    EXPECT_FALSE(lv_obj_is_scrolling(cont));
    EXPECT_FALSE(lv_obj_has_state(cont, LV_STATE_SCROLLED));
}

TEST_F(ScrollTest, WithoutMomentumTheScrollEndsAtTheRelease) {
    lv_obj_t* cont = box(screen, 0, 0, 200, 100);
    box(cont, 0, 0, 50, 300);
    lv_obj_t* item = lv_obj_get_child(cont, 0);
    lv_obj_remove_flag(cont, LV_OBJ_FLAG_SCROLL_MOMENTUM);
    make_pointer();
    watch_scroll(cont);
    log.watch(item, "item", kInputCodes);
    touch_at(25, 80);
    touch_at(25, 60);
    touch_at(25, 40);
    steps(20, 41);  // held past the long press time: no long press while scrolling
    release();
    EXPECT_EQ(log.codes(), (Codes{LV_EVENT_PRESSED, LV_EVENT_RELEASED}));
    EXPECT_EQ(lv_obj_get_scroll_y(cont), 40);
    // SCROLL_THROW_BEGIN is sent even without momentum, and the end follows without settle, within
    // the release itself.
    EXPECT_EQ(scrolls, (ScrollLog{{LV_EVENT_SCROLL_BEGIN, Param::none},
                                  {LV_EVENT_SCROLL_THROW_BEGIN, Param::indev},
                                  {LV_EVENT_SCROLL_END, Param::indev}}));
}

TEST_F(ScrollTest, ElasticDragPastTheEdgeFollowsAQuarterAndReturns) {
    lv_obj_t* cont = box(screen, 0, 0, 200, 100);
    box(cont, 0, 0, 50, 300);
    make_pointer();
    touch_at(25, 20);
    touch_at(25, 32);  // the first 12 px start the scroll and move in full
    EXPECT_EQ(lv_obj_get_scroll_y(cont), -12);
    touch_at(25, 40);  // then a quarter, rounded
    // The quarter applies to a move that begins past the edge. The first one began at offset 0 and
    // counted in full; these 8 pixels begin at -12 and add 8 / 4 = 2.
    EXPECT_EQ(lv_obj_get_scroll_y(cont), -14);
    release();
    settle();
    EXPECT_EQ(lv_obj_get_scroll_y(cont), 0);

    // Not elastic: the content stops at the edge.
    lv_obj_remove_flag(cont, LV_OBJ_FLAG_SCROLL_ELASTIC);
    touch_at(25, 20);
    touch_at(25, 32);
    touch_at(25, 40);
    EXPECT_EQ(lv_obj_get_scroll_y(cont), 0);
    release();
}

TEST_F(ScrollTest, ADragWithSnapEndsOnTheNearestChildAfterTheThrow) {
    lv_obj_t* row = box(screen, 0, 0, 200, 100);
    lv_obj_set_scroll_snap_x(row, LV_SCROLL_SNAP_CENTER);
    box(row, 0, 0, 100, 100);
    box(row, 110, 0, 100, 100);
    lv_obj_t* last = box(row, 220, 0, 100, 100);
    // With a 200 pixel view, the children's centres at 50, 160 and 270 give snap offsets of -50,
    // 60 and 170.
    lv_obj_scroll_to_x(row, 50, LV_ANIM_OFF);
    make_pointer();
    watch_scroll(row);
    touch_at(150, 50);
    touch_at(140, 50);
    touch_at(120, 50);
    touch_at(100, 50);
    // 50 + 10 + 20 + 20: the first move, of exactly 10 pixels, already scrolls.
    EXPECT_EQ(lv_obj_get_scroll_x(row), 100);
    release();
    // The snap animation starts during the release, so its begin is logged before the drag's own
    // end; the animation's end, with no param, comes only after settle.
    EXPECT_EQ(scrolls, (ScrollLog{{LV_EVENT_SCROLL_BEGIN, Param::none},
                                  {LV_EVENT_SCROLL_THROW_BEGIN, Param::indev},
                                  {LV_EVENT_SCROLL_BEGIN, Param::anim},
                                  {LV_EVENT_SCROLL_END, Param::indev}}));
    settle();
    EXPECT_EQ(scrolls.back(), (ScrollSeen{LV_EVENT_SCROLL_END, Param::none}));
    lv_area_t c;
    lv_obj_get_coords(last, &c);
    // At the release, offset 100 is nearer to 60 than to 170. The third child wins because the
    // snap is chosen from where the throw would carry the content, and 170 is allowed though the
    // content's limit is 120.
    EXPECT_EQ(c.x1 + 50, 100);  // its centre on the row's centre
}

TEST_F(ScrollTest, ASnappingRowPastItsEdgeBrakesOnlyWhereNoSnapPointLiesAhead) {
    lv_obj_t* row = box(screen, 0, 0, 200, 100);
    lv_obj_set_scroll_snap_x(row, LV_SCROLL_SNAP_CENTER);
    box(row, 0, 0, 100, 100);
    box(row, 110, 0, 100, 100);
    box(row, 220, 0, 100, 100);
    // scroll_to would not go below 0, hence scroll_by; offset -50 puts the first child's centre,
    // 50, in the middle of the view.
    lv_obj_scroll_by(row, 50, 0, LV_ANIM_OFF);  // the first child centred: past the start edge
    make_pointer();
    // Towards the second child: full speed.
    touch_at(150, 50);
    touch_at(138, 50);
    // The offset is negative, but the second child lies ahead, so all 12 pixels count, and so do
    // the 8 after them.
    EXPECT_EQ(lv_obj_get_scroll_x(row), -38);
    touch_at(130, 50);
    EXPECT_EQ(lv_obj_get_scroll_x(row), -30);
    release();
    settle();
    EXPECT_EQ(lv_obj_get_scroll_x(row), -50);
    // Away from it, with no child before the first: a quarter, rounded.
    touch_at(150, 50);
    touch_at(162, 50);
    // Here even the first move is braked, as the row starts past its edge: 12 / 4 = 3, then 8 / 4
    // = 2.
    EXPECT_EQ(lv_obj_get_scroll_x(row), -53);
    touch_at(170, 50);
    EXPECT_EQ(lv_obj_get_scroll_x(row), -55);
    release();
    settle();
}

TEST_F(ScrollTest, UpdateSnapAndReadjust) {
    lv_obj_t* row = box(screen, 0, 0, 200, 100);
    lv_obj_set_scroll_snap_x(row, LV_SCROLL_SNAP_START);
    box(row, 0, 0, 100, 100);
    box(row, 110, 0, 100, 100);
    box(row, 220, 0, 100, 100);
    lv_obj_scroll_to_x(row, 90, LV_ANIM_OFF);
    lv_obj_update_snap(row, LV_ANIM_OFF);
    EXPECT_EQ(lv_obj_get_scroll_x(row), 110);

    // A scrolled object that grows past its content's end is pulled back.
    lv_obj_t* list = box(screen, 0, 0, 200, 100);
    box(list, 0, 0, 50, 300);
    lv_obj_scroll_to_y(list, 200, LV_ANIM_OFF);
    // Growing from 100 to 150 lowers the largest offset from 200 to 150; the layout pass applies
    // the height and the pull-back.
    lv_obj_set_height(list, 150);
    lv_obj_update_layout(list);
    EXPECT_EQ(lv_obj_get_scroll_y(list), 150);
    EXPECT_EQ(lv_obj_get_scroll_bottom(list), 0);
}

TEST_F(ScrollTest, FocusScrollsTheFocusedObjectIntoView) {
    lv_obj_t* cont = box(screen, 0, 0, 200, 100);
    lv_group_t* g = lv_group_create();
    lv_obj_t* buttons[3];
    const int32_t xs[3] = {0, 100, 250};
    for (int i = 0; i < 3; ++i) {
        buttons[i] = lv_button_create(cont);
        lv_obj_remove_style_all(buttons[i]);
        lv_obj_set_size(buttons[i], 80, 40);
        lv_obj_set_pos(buttons[i], xs[i], 0);
        lv_group_add_obj(g, buttons[i]);
    }
    lv_group_focus_obj(buttons[2]);
    settle();
    EXPECT_EQ(lv_obj_get_scroll_x(cont), 130);
    lv_group_focus_obj(buttons[0]);
    settle();
    EXPECT_EQ(lv_obj_get_scroll_x(cont), 0);
    lv_group_delete(g);
}

TEST_F(ScrollTest, ArrowKeysScrollAScrollableObjectByAQuarter) {
    lv_obj_t* cont = box(screen, 0, 0, 200, 100);
    box(cont, 0, 0, 50, 300);
    lv_obj_update_layout(cont);
    lv_group_t* g = lv_group_create();
    lv_group_add_obj(g, cont);
    lv_group_send_data(g, LV_KEY_DOWN);
    EXPECT_EQ(lv_obj_get_scroll_y(cont), 25);
    // Cannot scroll sideways: right scrolls down too.
    lv_group_send_data(g, LV_KEY_RIGHT);
    EXPECT_EQ(lv_obj_get_scroll_y(cont), 50);
    lv_group_send_data(g, LV_KEY_UP);
    lv_group_send_data(g, LV_KEY_LEFT);
    // UP and the first LEFT bring 50 back to 0; this one finds the start reached and changes
    // nothing.
    lv_group_send_data(g, LV_KEY_LEFT);
    EXPECT_EQ(lv_obj_get_scroll_y(cont), 0);
    // Without SCROLL_WITH_ARROW the keys do nothing.
    lv_obj_remove_flag(cont, LV_OBJ_FLAG_SCROLL_WITH_ARROW);
    lv_group_send_data(g, LV_KEY_DOWN);
    EXPECT_EQ(lv_obj_get_scroll_y(cont), 0);
    lv_group_delete(g);
}

TEST_F(ScrollTest, ScrollbarOfAHugeContainerKeepsItsProportions) {
    lv_obj_t* cont = box(screen, 0, 0, 200, 60000);
    box(cont, 0, 0, 50, 180000);
    lv_obj_set_style_bg_opa(cont, LV_OPA_COVER, LV_PART_SCROLLBAR);
    lv_obj_update_layout(cont);
    lv_area_t hor;
    lv_area_t ver;
    lv_obj_get_scrollbar_area(cont, &hor, &ver);
    EXPECT_EQ(ver.y1, 0);
    // 60000 * 60000 / 180000 = 20000 rows. The product, 3.6 billion, does not fit in a signed
    // 32-bit integer, so the computation needs a wider type.
    EXPECT_EQ(ver.y2, 19999);  // a third of the track for a third of the content
    lv_obj_scroll_to_y(cont, 120000, LV_ANIM_OFF);
    lv_obj_get_scrollbar_area(cont, &hor, &ver);
    EXPECT_EQ(ver.y2, 59999);
}

TEST_F(ScrollTest, ScrollbarFollowsTheModeAndTheScroll) {
    lv_obj_t* cont = box(screen, 0, 0, 200, 100);
    box(cont, 0, 0, 50, 300);
    lv_obj_set_style_bg_opa(cont, LV_OPA_COVER, LV_PART_SCROLLBAR);
    lv_obj_set_style_width(cont, 4, LV_PART_SCROLLBAR);
    lv_obj_update_layout(cont);
    lv_area_t hor;
    lv_area_t ver;
    lv_obj_get_scrollbar_area(cont, &hor, &ver);
    // An area with x2 below x1 is empty; this is how a bar that is not shown is reported.
    EXPECT_LT(hor.x2, hor.x1);  // nothing to scroll sideways
    EXPECT_EQ(ver.x1, 196);
    EXPECT_EQ(ver.x2, 199);
    EXPECT_EQ(ver.y1, 0);
    EXPECT_EQ(ver.y2, 32);  // a third of the track for a third of the content
    lv_obj_scroll_to_y(cont, 200, LV_ANIM_OFF);
    lv_obj_get_scrollbar_area(cont, &hor, &ver);
    EXPECT_EQ(ver.y2, 99);
    lv_obj_set_scrollbar_mode(cont, LV_SCROLLBAR_MODE_OFF);
    lv_obj_get_scrollbar_area(cont, &hor, &ver);
    EXPECT_LT(ver.x2, ver.x1);
    lv_obj_set_scrollbar_mode(cont, LV_SCROLLBAR_MODE_ACTIVE);
    lv_obj_get_scrollbar_area(cont, &hor, &ver);
    EXPECT_LT(ver.x2, ver.x1);
    lv_obj_set_scrollbar_mode(cont, LV_SCROLLBAR_MODE_ON);
    lv_obj_get_scrollbar_area(cont, &hor, &ver);
    // ON shows the horizontal bar too, though the 50 pixel wide content has nothing to scroll
    // sideways.
    EXPECT_GE(hor.x2, hor.x1);
}

}  // namespace
