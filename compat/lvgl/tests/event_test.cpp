/*
 * Checks how an event travels through an object: preprocess callbacks first, then the class's own
 * handler, then the callbacks in the order they were added, and the parent if the event bubbles.
 * Callbacks are plain functions that cannot capture, so they report through the file-wide lists
 * g_calls and g_heard, with the user data as their label. A test that reads one of these lists
 * empties it first. Other tests change things in mid-dispatch, by removing callbacks, sending
 * again or deleting the object.
 */
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "lvgl.h"
#include "lvgl_fixture.h"
#include "lvgl_test_support.h"

namespace {

using EventTest = LvglFixture;

std::vector<std::string> g_calls;

// The user data must be a non-null C string, since a std::string is built from it.
void named(lv_event_t* e) {
    g_calls.push_back(static_cast<const char*>(lv_event_get_user_data(e)));
}

// User data is a plain void*, so const is cast away here; the callbacks only read the text.
void* tag(const char* name) {
    return const_cast<char*>(name);
}

TEST_F(EventTest, PreprocessThenClassThenCallbacksInRegistrationOrder) {
    g_calls.clear();
    lv_obj_t* obj = lv_obj_create(screen);
    lv_obj_add_event_cb(obj, named, LV_EVENT_PRESSED, tag("pressed"));
    lv_obj_add_event_cb(obj, named, LV_EVENT_ALL, tag("all"));
    lv_obj_add_event_cb(obj, named, LV_EVENT_CLICKED, tag("clicked"));
    // Added last yet run first, because its filter carries the preprocess flag. The flag is not
    // part of the code that the callback sees.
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
    // "clicked" is missing because its filter does not match. The pressed state comes from the
    // class handler, which ran after "pre".
    EXPECT_EQ(g_calls, (std::vector<std::string>{"pre", "pressed", "all"}));
    EXPECT_TRUE(lv_obj_has_state(obj, LV_STATE_PRESSED));
}

// The first callback is a lambda that calls named but is not registered as named, so the removal
// takes out only the second entry, before its turn. On the second send nothing is left to remove
// and "remover" is logged again.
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
    // A null callback is no wildcard: it matches nothing. The next call removes both "a" entries
    // although their filters differ.
    EXPECT_EQ(lv_obj_remove_event_cb_with_user_data(obj, nullptr, tag("a")), 0u);
    EXPECT_EQ(lv_obj_remove_event_cb_with_user_data(obj, named, tag("a")), 2u);
    EXPECT_EQ(lv_obj_get_event_count(obj), 1u);
    EXPECT_TRUE(lv_obj_remove_event_cb(obj, named));
    EXPECT_FALSE(lv_obj_remove_event_cb(obj, named));
}

TEST_F(EventTest, MisuseTheLibraryWouldNotSurviveIsSafeButLogged) {
    // Each row is one misuse, run on a fresh parent. It has to leave an error in the library's
    // log, and named must not have run.
    const struct {
        const char* what;
        void (*misuse)(lv_obj_t* parent);
    } cases[] = {
        {"removing a callback while the object's events are dispatched",
         [](lv_obj_t* parent) {
             lv_obj_add_event_cb(
                 parent,
                 [](lv_event_t* e) { lv_obj_remove_event_cb(lv_event_get_current_target_obj(e), named); },
                 LV_EVENT_CLICKED, nullptr);
             lv_obj_add_event_cb(parent, named, LV_EVENT_CLICKED, tag("removed"));
             lv_obj_send_event(parent, LV_EVENT_CLICKED, nullptr);
         }},
        {"deleting, from the callback of the animation it replaces, the animation being started",
         [](lv_obj_t* parent) {
             lv_anim_t a;
             lv_anim_init(&a);
             lv_anim_set_var(&a, parent);
             lv_anim_set_exec_cb(&a,
                                 [](void* obj, int32_t v) { lv_obj_set_x(static_cast<lv_obj_t*>(obj), v); });
             // A null exec callback matches any animation on the variable. Starting the second
             // animation replaces the first, whose deleted callback then takes the new one away
             // too, so the start returns null and nothing is left running.
             lv_anim_set_deleted_cb(&a, [](lv_anim_t* replaced) { lv_anim_delete(replaced->var, nullptr); });
             lv_anim_start(&a);
             // Only the first animation is to carry the callback; it was already started with it,
             // so clearing the field affects just the next start.
             lv_anim_set_deleted_cb(&a, nullptr);
             EXPECT_EQ(lv_anim_start(&a), nullptr);
             EXPECT_EQ(lv_anim_count_running(), 0);
         }},
        {"moving an object into its own child",
         [](lv_obj_t* parent) {
             lv_obj_t* child = lv_obj_create(parent);
             lv_obj_set_parent(parent, child);
             EXPECT_EQ(lv_obj_get_parent(child), parent);
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        g_calls.clear();
        lv_obj_t* parent = lv_obj_create(screen);
        const lvgl_test::LibraryLog library_log;
        c.misuse(parent);
        EXPECT_NE(library_log.text().find("[error]"), std::string::npos) << library_log.text();
        EXPECT_TRUE(g_calls.empty());
        lv_obj_delete(parent);
    }
}

// Equality is memberwise, so expected lists compare directly: who by its text, param by its
// address.
struct Heard {
    lv_event_code_t code;
    std::string who;
    void* param;
    bool operator==(const Heard&) const = default;
};
std::vector<Heard> g_heard;

// The watched objects pass on all their events. Only these five codes are kept, and the expected
// lists name each occurrence, so an extra event fails a case just as a missing one does.
void hear(lv_event_t* e) {
    const lv_event_code_t code = lv_event_get_code(e);
    if (code != LV_EVENT_STYLE_CHANGED && code != LV_EVENT_SIZE_CHANGED && code != LV_EVENT_CHILD_CHANGED &&
        code != LV_EVENT_CHILD_DELETED && code != LV_EVENT_LAYOUT_CHANGED) {
        return;
    }
    // SIZE_CHANGED carries the old area, which is not compared.
    void* param = code == LV_EVENT_SIZE_CHANGED ? nullptr : lv_event_get_param(e);
    g_heard.push_back({code, static_cast<const char*>(lv_event_get_user_data(e)), param});
}

TEST_F(EventTest, StyleSizeChildAndLayoutEvents) {
    lv_obj_t* row = lv_obj_create(screen);
    lv_obj_set_flex_flow(row, LV_FLEX_FLOW_ROW);
    lv_obj_t* first = lv_obj_create(row);
    lv_obj_t* second = lv_obj_create(row);
    // Settles the first layout, so that the cases record only what their own change causes.
    lv_obj_update_layout(screen);
    lv_obj_add_event_cb(row, hear, LV_EVENT_ALL, tag("row"));
    lv_obj_add_event_cb(first, hear, LV_EVENT_ALL, tag("first"));
    lv_obj_add_event_cb(second, hear, LV_EVENT_ALL, tag("second"));
    // The cases share one row and run in order, so cleaning, which deletes both children, has to
    // stay last. It gives a CHILD_CHANGED and CHILD_DELETED pair for each child, without a
    // parameter.
    const struct {
        const char* what;
        void (*change)(lv_obj_t* row, lv_obj_t* first);
        std::vector<Heard> heard;
    } cases[] = {
        {"a local style",
         [](lv_obj_t*, lv_obj_t* f) { lv_obj_set_style_bg_opa(f, LV_OPA_50, 0); },
         {{LV_EVENT_STYLE_CHANGED, "first", nullptr}}},
        {"a resized child moves its sibling",
         [](lv_obj_t*, lv_obj_t* f) {
             // The setter reports the style change; the size, parent and layout events need the
             // layout update below. The sibling moves but keeps its size, and reports none of the
             // five events.
             lv_obj_set_width(f, 30);
             lv_obj_update_layout(f);
         },
         {{LV_EVENT_STYLE_CHANGED, "first", nullptr},
          {LV_EVENT_SIZE_CHANGED, "first", nullptr},
          {LV_EVENT_CHILD_CHANGED, "row", first},
          {LV_EVENT_LAYOUT_CHANGED, "row", nullptr}}},
        {"cleaning",
         [](lv_obj_t* r, lv_obj_t*) { lv_obj_clean(r); },
         {{LV_EVENT_CHILD_CHANGED, "row", nullptr},
          {LV_EVENT_CHILD_DELETED, "row", nullptr},
          {LV_EVENT_CHILD_CHANGED, "row", nullptr},
          {LV_EVENT_CHILD_DELETED, "row", nullptr}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        g_heard.clear();
        c.change(row, first);
        EXPECT_EQ(g_heard, c.heard);
    }
}

// The class handler flips CHECKED and sends VALUE_CHANGED from inside the RELEASED dispatch, so
// "changed" is logged before the user's RELEASED callback. The second send flips the state back.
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

// Right sets the state and left clears it, with one VALUE_CHANGED each; enter adds none, so the
// count stays at 2. The key is passed by address and may be a local because sending is
// synchronous.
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
    // The nested send finishes before this callback goes on, so "inner" is logged ahead of the
    // deletion. The deletion then ends the outer dispatch: "after delete" is skipped and the send
    // returns INVALID, which tells the caller that obj is gone.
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
    // A null target counts as nothing to do, not as a failure.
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

    // Until this flag is set a click stays with the child; afterwards the parent's callback runs
    // once the child's is done.
    lv_obj_add_flag(child, LV_OBJ_FLAG_EVENT_BUBBLE);
    lv_obj_send_event(child, LV_EVENT_CLICKED, nullptr);
    EXPECT_EQ(g_calls, (std::vector<std::string>{"child", "child", "parent"}));

    // Runs ahead of the child's other callback, and stopping here stops the bubbling too: the
    // count stays at 3, so neither child nor parent logged the last click.
    lv_obj_add_event_cb(
        child, [](lv_event_t* e) { lv_event_stop_processing(e); },
        static_cast<lv_event_code_t>(LV_EVENT_CLICKED | LV_EVENT_PREPROCESS), nullptr);
    lv_obj_send_event(child, LV_EVENT_CLICKED, nullptr);
    EXPECT_EQ(g_calls.size(), 3u);
}

}  // namespace
