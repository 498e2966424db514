/*
 * Drives a switch by touch, by group keys, by a keypad and by direct state calls, and checks both
 * its CHECKED state and how many VALUE_CHANGED events it sent. The event log is set to watch the
 * switch, so the length of the log is the number of changes. That number runs on through a test,
 * which is why the expected counts are totals. The last test puts the switch in a scrolling parent
 * to see that a drag is not taken for a click.
 */
#include <vector>

#include "lvgl.h"
#include "lvgl_fixture.h"

namespace {

class SwitchTest : public LvglFixture {
  protected:
    lv_obj_t* make_switch() {
        lv_obj_t* sw = lv_switch_create(screen);
        lv_obj_set_pos(sw, 10, 10);
        // Position and size are only worked out by a layout pass, and the size checks need them.
        lv_obj_update_layout(sw);
        log.watch(sw, "sw", {LV_EVENT_VALUE_CHANGED});
        return sw;
    }
    // Counts the log entries of any object, so it holds only while nothing but the switch is
    // watched.
    size_t changes() const { return log.seen.size(); }
};

TEST_F(SwitchTest, IsACheckableFocusScrollingObjectOfItsOwnSize) {
    lv_group_t* g = lv_group_create();
    // The switch joins the default group when it is created, so the group has to be set before
    // that.
    lv_group_set_default(g);
    lv_obj_t* sw = make_switch();
    EXPECT_EQ(lv_obj_get_width(sw), 52);
    EXPECT_EQ(lv_obj_get_height(sw), 30);
    EXPECT_TRUE(lv_obj_has_flag(sw, LV_OBJ_FLAG_CHECKABLE));
    EXPECT_TRUE(lv_obj_has_flag(sw, LV_OBJ_FLAG_SCROLL_ON_FOCUS));
    EXPECT_FALSE(lv_obj_has_flag(sw, LV_OBJ_FLAG_SCROLLABLE));
    EXPECT_TRUE(lv_obj_check_type(sw, &lv_switch_class));
    EXPECT_EQ(lv_obj_get_group(sw), g);
    lv_group_delete(g);
}

TEST_F(SwitchTest, AClickTogglesCheckedWithExactlyOneValueChanged) {
    lv_obj_t* sw = make_switch();
    bool checked_in_handler = false;
    // The lambda must be free of captures to serve as a C callback, so the flag travels as user
    // data.
    lv_obj_add_event_cb(
        sw,
        [](lv_event_t* e) {
            *static_cast<bool*>(lv_event_get_user_data(e)) =
                lv_obj_has_state(lv_event_get_target_obj(e), LV_STATE_CHECKED);
        },
        LV_EVENT_VALUE_CHANGED, &checked_in_handler);
    make_pointer();
    touch_at(20, 20);
    release();
    EXPECT_TRUE(lv_obj_has_state(sw, LV_STATE_CHECKED));
    EXPECT_TRUE(checked_in_handler);  // the new state is visible in the handler
    EXPECT_EQ(changes(), 1u);
    touch_at(20, 20);
    release();
    EXPECT_FALSE(lv_obj_has_state(sw, LV_STATE_CHECKED));
    EXPECT_EQ(changes(), 2u);
}

TEST_F(SwitchTest, CheckedSetInCodeSendsNothing) {
    lv_obj_t* sw = make_switch();
    lv_obj_add_state(sw, LV_STATE_CHECKED);
    lv_obj_remove_state(sw, LV_STATE_CHECKED);
    lv_obj_set_state(sw, LV_STATE_CHECKED, true);
    EXPECT_EQ(changes(), 0u);
    EXPECT_TRUE(lv_obj_has_state(sw, LV_STATE_CHECKED));
}

TEST_F(SwitchTest, KeysSetAndClearCheckedAndEnterToggles) {
    lv_obj_t* sw = make_switch();
    lv_group_t* g = lv_group_create();
    // The first object added to a group gets the focus, so the keys sent to the group reach the
    // switch.
    lv_group_add_obj(g, sw);
    struct Case {
        uint32_t key;
        bool checked;
        // The total since the switch was made, not the events of this key: ENTER and ESC leave it
        // at 4.
        size_t changes;
    };
    // RIGHT/UP check, LEFT/DOWN uncheck, each with VALUE_CHANGED even when the state stays.
    const std::vector<Case> cases = {{LV_KEY_RIGHT, true, 1},  {LV_KEY_UP, true, 2},
                                     {LV_KEY_LEFT, false, 3},  {LV_KEY_DOWN, false, 4},
                                     {LV_KEY_ENTER, false, 4}, {LV_KEY_ESC, false, 4}};
    for (const Case& c : cases) {
        lv_group_send_data(g, c.key);
        EXPECT_EQ(lv_obj_has_state(sw, LV_STATE_CHECKED), c.checked) << c.key;
        EXPECT_EQ(changes(), c.changes) << c.key;
    }
    // ENTER on a keypad: the release toggles.
    struct Keys {
        // The read callback polls this through the user data, so changing it between steps presses
        // and releases the key.
        lv_indev_state_t state = LV_INDEV_STATE_RELEASED;
    } keys;
    lv_indev_t* keypad = lv_indev_create();
    lv_indev_set_type(keypad, LV_INDEV_TYPE_KEYPAD);
    lv_indev_set_user_data(keypad, &keys);
    lv_indev_set_read_cb(keypad, [](lv_indev_t* indev, lv_indev_data_t* data) {
        data->state = static_cast<Keys*>(lv_indev_get_user_data(indev))->state;
        data->key = LV_KEY_ENTER;
    });
    lv_indev_set_group(keypad, g);
    step(41);
    keys.state = LV_INDEV_STATE_PRESSED;
    step(41);
    keys.state = LV_INDEV_STATE_RELEASED;
    step(41);
    EXPECT_TRUE(lv_obj_has_state(sw, LV_STATE_CHECKED));
    // The four changes made by the arrow keys plus the one toggle on release.
    EXPECT_EQ(changes(), 5u);
    lv_group_delete(g);
}

TEST_F(SwitchTest, APressThatScrollsItsParentDoesNotToggle) {
    lv_obj_t* row = lv_obj_create(screen);
    lv_obj_remove_style_all(row);
    lv_obj_set_size(row, 100, 60);
    lv_obj_t* sw = lv_switch_create(row);
    lv_obj_set_pos(sw, 10, 10);
    lv_obj_t* far = lv_obj_create(row);
    // Far outside the 100 px wide row, which gives the row something to scroll to.
    lv_obj_set_pos(far, 300, 0);
    log.watch(sw, "sw", {LV_EVENT_VALUE_CHANGED});
    make_pointer();
    // The finger goes from x 30 to 5, and those 25 px to the left turn the press into a scroll, so
    // the release is no click.
    touch_at(30, 20);
    touch_at(20, 20);
    touch_at(5, 20);
    release();
    // Gives the scrolling time to settle after the release, before the offset is read.
    steps(20, 41);
    EXPECT_GT(lv_obj_get_scroll_x(row), 0);
    EXPECT_FALSE(lv_obj_has_state(sw, LV_STATE_CHECKED));
    EXPECT_TRUE(log.seen.empty());
}

}  // namespace
