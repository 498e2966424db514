// Callbacks that delete what the library is still working with: the object's parent, the input device
// that is reading, the group it sends keys to. None of them may touch freed memory (the sanitizer build
// checks that).
#include "lvgl.h"
#include "lvgl_fixture.h"

namespace {

class DeleteInCallbackTest : public LvglFixture {};

// Runs while the child is being deleted, and deleting the parent reaches that same child again.
void delete_parent(lv_event_t* e) {
    lv_obj_delete(lv_obj_get_parent(lv_event_get_target_obj(e)));
}

// The two rounds enter the cycle from either end: child, callback, parent, or parent, child,
// callback, parent again. Both must end with the whole family gone, the sibling included, and with
// nothing left on the screen.
TEST_F(DeleteInCallbackTest, ADeleteCallbackThatDeletesItsParentDeletesBothOnce) {
    for (bool delete_child_first : {true, false}) {
        SCOPED_TRACE(delete_child_first ? "the child is deleted" : "the parent is deleted");
        lv_obj_t* parent = lv_obj_create(screen);
        lv_obj_t* child = lv_obj_create(parent);
        lv_obj_t* sibling = lv_obj_create(parent);
        lv_obj_add_event_cb(child, delete_parent, LV_EVENT_DELETE, nullptr);
        lv_obj_delete(delete_child_first ? child : parent);
        // All three pointers dangle from here on and serve only as addresses to look up.
        EXPECT_FALSE(lv_obj_is_valid(parent));
        EXPECT_FALSE(lv_obj_is_valid(child));
        EXPECT_FALSE(lv_obj_is_valid(sibling));
        EXPECT_EQ(lv_obj_get_child_count(screen), 0u);
    }
}

// The device finds its script through its user data. The test flips pressed between steps, and the
// next read reports the new state.
struct PointerScript {
    bool pressed = true;
};

void read_pointer(lv_indev_t* indev, lv_indev_data_t* data) {
    auto* script = static_cast<PointerScript*>(lv_indev_get_user_data(indev));
    data->point = {10, 10};
    data->state = script->pressed ? LV_INDEV_STATE_PRESSED : LV_INDEV_STATE_RELEASED;
}

// Inside an event callback the active device is the one whose read led to the event, so it
// disappears while its own reading is still under way.
void delete_active_indev(lv_event_t*) {
    lv_indev_delete(lv_indev_active());
}

TEST_F(DeleteInCallbackTest, AnEventCallbackMayDeleteTheInputDeviceThatIsReading) {
    for (lv_event_code_t code : {LV_EVENT_PRESSED, LV_EVENT_RELEASED, LV_EVENT_CLICKED}) {
        SCOPED_TRACE(code);
        PointerScript script;
        lv_indev_t* indev = lv_indev_create();
        lv_indev_set_type(indev, LV_INDEV_TYPE_POINTER);
        lv_indev_set_user_data(indev, &script);
        lv_indev_set_read_cb(indev, read_pointer);
        lv_obj_t* button = lv_button_create(screen);
        lv_obj_set_size(button, 50, 50);
        lv_obj_add_event_cb(button, delete_active_indev, code, nullptr);
        // The first step presses and the second releases, so the device goes in the first for
        // PRESSED and in the second for RELEASED and CLICKED. The last step runs the timers once
        // more with the device gone.
        step(41);
        script.pressed = false;
        step(41);
        step(41);
        EXPECT_EQ(lv_indev_get_next(nullptr), nullptr);
        lv_obj_delete(button);
    }
}

struct KeyScript {
    uint32_t key = LV_KEY_ENTER;
    bool pressed = true;
};

void read_keypad(lv_indev_t* indev, lv_indev_data_t* data) {
    auto* script = static_cast<KeyScript*>(lv_indev_get_user_data(indev));
    data->key = script->key;
    data->state = script->pressed ? LV_INDEV_STATE_PRESSED : LV_INDEV_STATE_RELEASED;
}

int g_group_deletes = 0;

// Counts only calls that still find a group, so a later event on the same button cannot raise the
// count above the one real deletion.
void delete_group(lv_event_t* e) {
    lv_group_t* group = lv_obj_get_group(lv_event_get_target_obj(e));
    if (group) ++g_group_deletes;
    lv_group_delete(group);
}

// Every event code is tried with both keys. The keypad outlives the group here: when PRESSED
// deletes it, the release in the next step must cope with a group that is gone.
TEST_F(DeleteInCallbackTest, AnEventCallbackMayDeleteTheGroupItsKeysGoTo) {
    for (lv_event_code_t code : {LV_EVENT_PRESSED, LV_EVENT_RELEASED, LV_EVENT_CLICKED, LV_EVENT_KEY}) {
        SCOPED_TRACE(code);
        for (uint32_t key : {uint32_t{LV_KEY_ENTER}, uint32_t{LV_KEY_RIGHT}}) {
            g_group_deletes = 0;
            KeyScript script{key};
            lv_group_t* group = lv_group_create();
            lv_indev_t* indev = lv_indev_create();
            lv_indev_set_type(indev, LV_INDEV_TYPE_KEYPAD);
            lv_indev_set_user_data(indev, &script);
            lv_indev_set_read_cb(indev, read_keypad);
            lv_indev_set_group(indev, group);
            lv_obj_t* button = lv_button_create(screen);
            lv_group_add_obj(group, button);
            lv_obj_add_event_cb(button, delete_group, code, nullptr);
            step(41);
            script.pressed = false;
            step(41);
            step(41);
            // Only ENTER presses and clicks; every key is a KEY event.
            const bool fires = code == LV_EVENT_KEY || key == LV_KEY_ENTER;
            EXPECT_EQ(g_group_deletes, fires ? 1 : 0);
            // Where the callback ran, the group is already freed and the button must have been
            // detached from it. For RIGHT with PRESSED, RELEASED or CLICKED nothing deleted it, so
            // the test has to.
            if (fires) {
                EXPECT_EQ(lv_obj_get_group(button), nullptr);
            } else {
                lv_group_delete(group);
            }
            lv_indev_delete(indev);
            lv_obj_delete(button);
        }
    }
}

// The reverse case: the keypad goes and the group stays. The script keeps its default ENTER, the
// key that leads to all four events, and the group is left for the test to delete.
TEST_F(DeleteInCallbackTest, AnEventCallbackMayDeleteTheKeypadThatSendsIt) {
    for (lv_event_code_t code : {LV_EVENT_PRESSED, LV_EVENT_RELEASED, LV_EVENT_CLICKED, LV_EVENT_KEY}) {
        SCOPED_TRACE(code);
        KeyScript script;
        lv_group_t* group = lv_group_create();
        lv_indev_t* indev = lv_indev_create();
        lv_indev_set_type(indev, LV_INDEV_TYPE_KEYPAD);
        lv_indev_set_user_data(indev, &script);
        lv_indev_set_read_cb(indev, read_keypad);
        lv_indev_set_group(indev, group);
        lv_obj_t* button = lv_button_create(screen);
        lv_group_add_obj(group, button);
        lv_obj_add_event_cb(button, delete_active_indev, code, nullptr);
        step(41);
        script.pressed = false;
        step(41);
        EXPECT_EQ(lv_indev_get_next(nullptr), nullptr);
        lv_group_delete(group);
        lv_obj_delete(button);
    }
}

}  // namespace
