/*
 * Tests how a group moves the focus among four plain objects, a to d, and which events and
 * callbacks come with it. Focus events of the members and calls of the group's focus and edge
 * callbacks go into one log, so their relative order can be compared. trail() turns that log into
 * short strings: "+a" for focused, "-a" for defocused and the bare name for a callback. The log
 * keeps growing, so a test that checks several moves separately clears it in between.
 */
#include <string>
#include <vector>

#include "lvgl.h"
#include "lvgl_fixture.h"

namespace {

class GroupTest : public LvglFixture {
  protected:
    void SetUp() override {
        LvglFixture::SetUp();
        group = lv_group_create();
        // The group callbacks are plain function pointers and their lambdas cannot capture, so
        // they reach the current test's log through this static pointer. It has to be set before
        // the first callback can run.
        g_log = &log;
        lv_group_set_focus_cb(group, [](lv_group_t* g) {
            // LV_EVENT_ALL is neither of the two focus codes, which makes trail() print the
            // callback's name without a sign.
            g_log->seen.push_back({"focus_cb", LV_EVENT_ALL, 0});
            (void)g;
        });
        lv_group_set_edge_cb(group, [](lv_group_t*, bool next) {
            g_log->seen.push_back({next ? "edge:next" : "edge:prev", LV_EVENT_ALL, 0});
        });
        const char* names[] = {"a", "b", "c", "d"};
        for (const char* name : names) {
            lv_obj_t* obj = lv_obj_create(screen);
            members.push_back(obj);
            log.watch(obj, name, {LV_EVENT_FOCUSED, LV_EVENT_DEFOCUSED});
            lv_group_add_obj(group, obj);
        }
        // The first object added takes the focus during set-up; clearing the log makes each test
        // start with a on focus and an empty trail.
        log.seen.clear();
    }

    std::vector<std::string> trail() const {
        std::vector<std::string> out;
        for (const Seen& s : log.seen) {
            if (s.code == LV_EVENT_FOCUSED)
                out.push_back("+" + s.who);
            else if (s.code == LV_EVENT_DEFOCUSED)
                out.push_back("-" + s.who);
            else
                out.push_back(s.who);
        }
        return out;
    }

    static EventLog* g_log;
    lv_group_t* group = nullptr;
    std::vector<lv_obj_t*> members;
};

EventLog* GroupTest::g_log = nullptr;

TEST_F(GroupTest, FirstMemberIsFocusedAndNextPrevWrapSkippingHiddenAndDisabled) {
    EXPECT_EQ(lv_group_get_focused(group), members[0]);
    lv_obj_t* holder = lv_obj_create(screen);
    // c is not hidden itself but sits in a hidden parent, which must be enough for it to be
    // skipped. d is skipped for being disabled, leaving a and b.
    lv_obj_set_parent(members[2], holder);
    lv_obj_add_flag(holder, LV_OBJ_FLAG_HIDDEN);
    lv_obj_add_state(members[3], LV_STATE_DISABLED);

    lv_group_focus_next(group);
    // Stepping sends both object events before the focus callback, unlike lv_group_focus_obj,
    // which runs the callback between them.
    EXPECT_EQ(trail(), (std::vector<std::string>{"-a", "+b", "focus_cb"}));
    log.seen.clear();
    // From b this passes c and d and wraps to a; the step back then wraps the other way, past d
    // and c, to b.
    lv_group_focus_next(group);
    EXPECT_EQ(lv_group_get_focused(group), members[0]);
    lv_group_focus_prev(group);
    EXPECT_EQ(lv_group_get_focused(group), members[1]);
    // The focus was moved by calls and not by a key, so the plain focused state is set without the
    // key one.
    EXPECT_FALSE(lv_obj_has_state(members[1], LV_STATE_FOCUS_KEY));
    EXPECT_TRUE(lv_obj_has_state(members[1], LV_STATE_FOCUSED));
    EXPECT_FALSE(lv_obj_has_state(members[0], LV_STATE_FOCUSED));
}

TEST_F(GroupTest, WithoutWrapTheEdgeCallbackRunsAndTheFocusStays) {
    lv_group_set_wrap(group, false);
    lv_group_focus_prev(group);
    // No "-a" in the trail: a move stopped at the edge sends no events to the focused object.
    EXPECT_EQ(trail(), (std::vector<std::string>{"edge:prev"}));
    lv_group_focus_obj(members[3]);
    log.seen.clear();
    lv_group_focus_next(group);
    EXPECT_EQ(trail(), (std::vector<std::string>{"edge:next"}));
    EXPECT_EQ(lv_group_get_focused(group), members[3]);
}

// The cases run in order on the same group and build on each other: the second disables b, c and
// d, and the third relies on that when it removes a.
TEST_F(GroupTest, EveryMoveThatLeavesTheFocusReachesTheEdgeCallback) {
    const struct {
        const char* what;
        void (*move)(lv_group_t* g, const std::vector<lv_obj_t*>& m);
        std::vector<std::string> trail;
    } cases[] = {
        {"frozen",
         [](lv_group_t* g, const std::vector<lv_obj_t*>&) {
             lv_group_focus_freeze(g, true);
             lv_group_focus_next(g);
             // Thawed again at once, or the next case would be stopped by the freeze and not by
             // the lack of candidates.
             lv_group_focus_freeze(g, false);
         },
         {"edge:next"}},
        {"nothing else to focus",
         [](lv_group_t* g, const std::vector<lv_obj_t*>& m) {
             for (std::size_t i = 1; i < m.size(); ++i) lv_obj_add_state(m[i], LV_STATE_DISABLED);
             lv_group_focus_prev(g);
         },
         {"edge:prev"}},
        {"removing the focused one with nothing else to focus",
         [](lv_group_t*, const std::vector<lv_obj_t*>& m) { lv_group_remove_obj(m[0]); },
         {"edge:prev"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        c.move(group, members);
        EXPECT_EQ(trail(), c.trail);
        log.seen.clear();
    }
    // The other three are still members but disabled, so the group ends without a focus.
    EXPECT_EQ(lv_group_get_focused(group), nullptr);
}

TEST_F(GroupTest, SwappingKeepsTheFocusOnTheSameObject) {
    // The order becomes c, b, a, d. The focus follows the object and not the position, so the next
    // step from a goes to d.
    lv_group_swap_obj(members[0], members[2]);
    EXPECT_EQ(lv_group_get_obj_by_index(group, 0), members[2]);
    EXPECT_EQ(lv_group_get_obj_by_index(group, 2), members[0]);
    EXPECT_EQ(lv_group_get_focused(group), members[0]);
    EXPECT_TRUE(lv_obj_has_state(members[0], LV_STATE_FOCUSED));
    lv_group_focus_next(group);
    EXPECT_EQ(lv_group_get_focused(group), members[3]);
}

TEST_F(GroupTest, FocusObjCallsTheCallbackBeforeFocusedAndRepeatsOnTheSameObject) {
    lv_group_focus_obj(members[2]);
    EXPECT_EQ(trail(), (std::vector<std::string>{"-a", "focus_cb", "+c"}));
    log.seen.clear();
    lv_group_focus_obj(members[2]);
    // Focusing the focused object again sends no defocused event, but the callback and the focused
    // event are repeated.
    EXPECT_EQ(trail(), (std::vector<std::string>{"focus_cb", "+c"}));
    // Hidden members can still be focused directly.
    lv_obj_add_flag(members[1], LV_OBJ_FLAG_HIDDEN);
    lv_group_focus_obj(members[1]);
    EXPECT_EQ(lv_group_get_focused(group), members[1]);
}

TEST_F(GroupTest, HidingOrDeletingTheFocusedMemberMovesTheFocus) {
    // Hiding the focused member moves the focus forward, from a to b.
    lv_obj_add_flag(members[0], LV_OBJ_FLAG_HIDDEN);
    EXPECT_EQ(lv_group_get_focused(group), members[1]);
    // members[1] dangles from here on and must not be used again.
    lv_obj_delete(members[1]);
    // The previous member by the default policy; a was hidden, so d after wrapping.
    EXPECT_EQ(lv_group_get_focused(group), members[3]);
    // The hidden a still counts as a member, along with c and d.
    EXPECT_EQ(lv_group_get_obj_count(group), 3u);
    lv_group_remove_all_objs(group);
    EXPECT_EQ(lv_group_get_focused(group), nullptr);
    // Removing members clears their link to the group but leaves the objects alive.
    EXPECT_EQ(lv_obj_get_group(members[3]), nullptr);
}

TEST_F(GroupTest, EditingResendsFocusedWithTheEditedState) {
    lv_group_set_editing(group, true);
    // Switching to editing sends focused again without a defocused event before it.
    EXPECT_EQ(trail(), (std::vector<std::string>{"+a"}));
    EXPECT_TRUE(lv_obj_has_state(members[0], LV_STATE_EDITED));
    lv_group_focus_obj(members[1]);
    // Moving the focus ends editing, so b does not take over the edited state.
    EXPECT_FALSE(lv_group_get_editing(group));
    EXPECT_FALSE(lv_obj_has_state(members[1], LV_STATE_EDITED));
}

TEST_F(GroupTest, DefaultGroupTakesButtonsOnly) {
    lv_group_t* def = lv_group_create();
    lv_group_set_default(def);
    // A button joins the default group when created, while the plain object on the next line does
    // not.
    lv_obj_t* button = lv_button_create(screen);
    lv_obj_create(screen);
    EXPECT_EQ(lv_group_get_obj_count(def), 1u);
    EXPECT_EQ(lv_group_get_focused(def), button);
    lv_group_delete(def);
    // The button outlives the group, so deleting the group must clear the button's link as well as
    // the default group.
    EXPECT_EQ(lv_obj_get_group(button), nullptr);
    EXPECT_EQ(lv_group_get_default(), nullptr);
}

TEST_F(GroupTest, FocusCallbackGetsTheGroupWithTheNewFocus) {
    // Static because the lambda cannot capture. The new callback takes the place of the one from
    // SetUp.
    static lv_group_t* seen = nullptr;
    static lv_obj_t* focused = nullptr;
    lv_group_set_focus_cb(group, [](lv_group_t* g) {
        seen = g;
        // The group already reports the new object here, although its focused event comes after
        // the callback.
        focused = lv_group_get_focused(g);
    });
    lv_group_focus_obj(members[2]);
    EXPECT_EQ(seen, group);
    EXPECT_EQ(focused, members[2]);
}

}  // namespace
