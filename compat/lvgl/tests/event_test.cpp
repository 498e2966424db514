#include <string>
#include <vector>

#include "lvgl.h"
#include "lvgl_fixture.h"

namespace {

using EventTest = LvglFixture;

std::vector<std::string> g_calls;

void named(lv_event_t* e) {
    g_calls.push_back(static_cast<const char*>(lv_event_get_user_data(e)));
}

void* tag(const char* name) {
    return const_cast<char*>(name);
}

TEST_F(EventTest, PreprocessThenClassThenCallbacksInRegistrationOrder) {
    g_calls.clear();
    lv_obj_t* obj = lv_obj_create(screen);
    lv_obj_add_event_cb(obj, named, LV_EVENT_PRESSED, tag("pressed"));
    lv_obj_add_event_cb(obj, named, LV_EVENT_ALL, tag("all"));
    lv_obj_add_event_cb(obj, named, LV_EVENT_CLICKED, tag("clicked"));
    lv_obj_add_event_cb(
        obj,
        [](lv_event_t* e) {
            // The class handler has not run yet.
            EXPECT_FALSE(lv_obj_has_state(lv_event_get_target_obj(e), LV_STATE_PRESSED));
            EXPECT_EQ(lv_event_get_code(e), LV_EVENT_PRESSED);
            named(e);
        },
        static_cast<lv_event_code_t>(LV_EVENT_PRESSED | LV_EVENT_PREPROCESS), tag("pre"));
    EXPECT_EQ(lv_obj_send_event(obj, LV_EVENT_PRESSED, nullptr), LV_RESULT_OK);
    EXPECT_EQ(g_calls, (std::vector<std::string>{"pre", "pressed", "all"}));
    EXPECT_TRUE(lv_obj_has_state(obj, LV_STATE_PRESSED));
}

TEST_F(EventTest, ACallbackRemovedDuringTheDispatchDoesNotRun) {
    g_calls.clear();
    lv_obj_t* obj = lv_obj_create(screen);
    lv_obj_add_event_cb(
        obj,
        [](lv_event_t* e) {
            named(e);
            lv_obj_remove_event_cb(lv_event_get_current_target_obj(e), named);
        },
        LV_EVENT_CLICKED, tag("remover"));
    lv_obj_add_event_cb(obj, named, LV_EVENT_CLICKED, tag("removed"));
    lv_obj_send_event(obj, LV_EVENT_CLICKED, nullptr);
    lv_obj_send_event(obj, LV_EVENT_CLICKED, nullptr);
    EXPECT_EQ(g_calls, (std::vector<std::string>{"remover", "remover"}));
}

TEST_F(EventTest, RemovalByUserDataCountsEveryMatch) {
    lv_obj_t* obj = lv_obj_create(screen);
    lv_obj_add_event_cb(obj, named, LV_EVENT_CLICKED, tag("a"));
    lv_obj_add_event_cb(obj, named, LV_EVENT_PRESSED, tag("a"));
    lv_obj_add_event_cb(obj, named, LV_EVENT_CLICKED, tag("b"));
    EXPECT_EQ(lv_obj_remove_event_cb_with_user_data(obj, named, tag("a")), 2u);
    EXPECT_EQ(lv_obj_get_event_count(obj), 1u);
    EXPECT_TRUE(lv_obj_remove_event_cb(obj, named));
    EXPECT_FALSE(lv_obj_remove_event_cb(obj, named));
}

TEST_F(EventTest, ReleasedTogglesACheckableObjectBeforeTheUserSeesReleased) {
    g_calls.clear();
    lv_obj_t* obj = lv_obj_create(screen);
    lv_obj_add_flag(obj, LV_OBJ_FLAG_CHECKABLE);
    lv_obj_add_event_cb(
        obj,
        [](lv_event_t* e) {
            const bool checked = lv_obj_has_state(lv_event_get_target_obj(e), LV_STATE_CHECKED);
            g_calls.push_back(checked ? "changed:checked" : "changed:unchecked");
        },
        LV_EVENT_VALUE_CHANGED, nullptr);
    lv_obj_add_event_cb(obj, named, LV_EVENT_RELEASED, tag("released"));
    lv_obj_send_event(obj, LV_EVENT_RELEASED, nullptr);
    lv_obj_send_event(obj, LV_EVENT_RELEASED, nullptr);
    EXPECT_EQ(g_calls,
              (std::vector<std::string>{"changed:checked", "released", "changed:unchecked", "released"}));

    // Without CHECKABLE nothing toggles; states set directly send no event.
    g_calls.clear();
    lv_obj_remove_flag(obj, LV_OBJ_FLAG_CHECKABLE);
    lv_obj_send_event(obj, LV_EVENT_RELEASED, nullptr);
    lv_obj_add_state(obj, LV_STATE_CHECKED);
    EXPECT_EQ(g_calls, (std::vector<std::string>{"released"}));
}

TEST_F(EventTest, KeysSetAndClearChecked) {
    lv_obj_t* obj = lv_obj_create(screen);
    lv_obj_add_flag(obj, LV_OBJ_FLAG_CHECKABLE);
    log.watch(obj, "obj", {LV_EVENT_VALUE_CHANGED});
    uint32_t key = LV_KEY_RIGHT;
    lv_obj_send_event(obj, LV_EVENT_KEY, &key);
    EXPECT_TRUE(lv_obj_has_state(obj, LV_STATE_CHECKED));
    key = LV_KEY_LEFT;
    lv_obj_send_event(obj, LV_EVENT_KEY, &key);
    EXPECT_FALSE(lv_obj_has_state(obj, LV_STATE_CHECKED));
    key = LV_KEY_ENTER;
    lv_obj_send_event(obj, LV_EVENT_KEY, &key);
    EXPECT_EQ(log.seen.size(), 2u);
}

TEST_F(EventTest, SendIsReentrantAndDeletionEndsTheDispatch) {
    g_calls.clear();
    lv_obj_t* obj = lv_obj_create(screen);
    lv_obj_add_event_cb(
        obj,
        [](lv_event_t* e) {
            g_calls.push_back("outer");
            lv_obj_send_event(lv_event_get_target_obj(e), LV_EVENT_REFRESH, nullptr);
            lv_obj_delete(lv_event_get_target_obj(e));
        },
        LV_EVENT_CLICKED, nullptr);
    lv_obj_add_event_cb(obj, named, LV_EVENT_REFRESH, tag("inner"));
    lv_obj_add_event_cb(obj, named, LV_EVENT_CLICKED, tag("after delete"));
    EXPECT_EQ(lv_obj_send_event(obj, LV_EVENT_CLICKED, nullptr), LV_RESULT_INVALID);
    EXPECT_EQ(g_calls, (std::vector<std::string>{"outer", "inner"}));
    EXPECT_FALSE(lv_obj_is_valid(obj));
    EXPECT_EQ(lv_obj_send_event(nullptr, LV_EVENT_CLICKED, nullptr), LV_RESULT_OK);
}

TEST_F(EventTest, StopProcessingSkipsLaterCallbacksAndBubblingNeedsTheFlag) {
    g_calls.clear();
    lv_obj_t* parent = lv_obj_create(screen);
    lv_obj_t* child = lv_obj_create(parent);
    lv_obj_add_event_cb(parent, named, LV_EVENT_CLICKED, tag("parent"));
    lv_obj_add_event_cb(
        child,
        [](lv_event_t* e) {
            named(e);
            EXPECT_EQ(lv_event_get_current_target(e), lv_event_get_target(e));
        },
        LV_EVENT_CLICKED, tag("child"));
    lv_obj_send_event(child, LV_EVENT_CLICKED, nullptr);
    EXPECT_EQ(g_calls, (std::vector<std::string>{"child"}));

    lv_obj_add_flag(child, LV_OBJ_FLAG_EVENT_BUBBLE);
    lv_obj_send_event(child, LV_EVENT_CLICKED, nullptr);
    EXPECT_EQ(g_calls, (std::vector<std::string>{"child", "child", "parent"}));

    lv_obj_add_event_cb(
        child, [](lv_event_t* e) { lv_event_stop_processing(e); },
        static_cast<lv_event_code_t>(LV_EVENT_CLICKED | LV_EVENT_PREPROCESS), nullptr);
    lv_obj_send_event(child, LV_EVENT_CLICKED, nullptr);
    EXPECT_EQ(g_calls.size(), 3u);
}

}  // namespace
