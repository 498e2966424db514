/*
 * Checks the object tree: default flags, child order and class tests, visibility, and the order
 * and timing of deletion. Tests start from a newly initialised library with one display and its
 * active screen, build a few objects and read their state back through the public calls. The test
 * of recursive deletion also uses the fixture's event log, which records callbacks in the order
 * they run.
 */
#include <string>
#include <vector>

#include "lvgl.h"
#include "lvgl_fixture.h"

// C linkage keeps the name unmangled, so that the linker can match it with a function compiled as
// C.
extern "C" int lvgl_c_header_check(void);

namespace {

using ObjTest = LvglFixture;

// Asks for one bit at a time, since lv_obj_has_flag with several bits is true only if all of them
// are set. Bits 0 to 30 are covered.
uint32_t flags_of(const lv_obj_t* obj) {
    uint32_t flags = 0;
    for (uint32_t bit = 0; bit < 31; ++bit) {
        if (lv_obj_has_flag(obj, static_cast<lv_obj_flag_t>(1u << bit))) flags |= 1u << bit;
    }
    return flags;
}

TEST_F(ObjTest, DefaultFlagsPerClass) {
    EXPECT_EQ(flags_of(screen), 0x001876u);
    EXPECT_EQ(flags_of(lv_obj_create(screen)), 0x00BB76u);
    EXPECT_EQ(flags_of(lv_button_create(screen)), 0x00BF66u);
    EXPECT_EQ(flags_of(lv_image_create(screen)), 0x01BB74u);
    EXPECT_EQ(flags_of(lv_qrcode_create(screen)), 0x01BB74u);
    EXPECT_FALSE(lv_obj_has_flag(lv_layer_top(), LV_OBJ_FLAG_CLICKABLE));
    EXPECT_TRUE(lv_obj_has_flag(lv_layer_bottom(), LV_OBJ_FLAG_CLICKABLE));
}

TEST_F(ObjTest, TreeAccessAndTypes) {
    lv_obj_t* a = lv_obj_create(screen);
    lv_obj_t* b = lv_button_create(screen);
    lv_obj_t* c = lv_obj_create(screen);
    EXPECT_EQ(lv_obj_get_child(screen, 0), a);
    // Negative indexes count from the end. With three children, 3 and -4 are the first values out
    // of range on either side.
    EXPECT_EQ(lv_obj_get_child(screen, -1), c);
    EXPECT_EQ(lv_obj_get_child(screen, 3), nullptr);
    EXPECT_EQ(lv_obj_get_child(screen, -4), nullptr);
    EXPECT_EQ(lv_obj_get_index(b), 1);
    EXPECT_EQ(lv_obj_get_index(screen), -1);
    lv_obj_move_to_index(c, 0);
    EXPECT_EQ(lv_obj_get_child(screen, 0), c);
    lv_obj_move_foreground(c);
    EXPECT_EQ(lv_obj_get_child(screen, -1), c);
    EXPECT_TRUE(lv_obj_check_type(b, &lv_button_class));
    // lv_obj_check_type wants the exact class, while lv_obj_has_class also accepts a base class.
    EXPECT_FALSE(lv_obj_check_type(b, &lv_obj_class));
    EXPECT_TRUE(lv_obj_has_class(b, &lv_obj_class));
    EXPECT_FALSE(lv_obj_check_type(nullptr, &lv_obj_class));
    EXPECT_EQ(lv_obj_get_parent(nullptr), nullptr);
    EXPECT_EQ(lv_obj_get_screen(b), screen);
    int data = 0;
    lv_obj_set_user_data(b, &data);
    EXPECT_EQ(lv_obj_get_user_data(b), &data);
}

TEST_F(ObjTest, FlagsAllVersusAnyAndStatesAny) {
    lv_obj_t* obj = lv_obj_create(screen);
    const auto both = static_cast<lv_obj_flag_t>(LV_OBJ_FLAG_HIDDEN | LV_OBJ_FLAG_CLICKABLE);
    EXPECT_FALSE(lv_obj_has_flag(obj, both));
    EXPECT_TRUE(lv_obj_has_flag_any(obj, both));
    lv_obj_add_state(obj, LV_STATE_CHECKED | LV_STATE_USER_1);
    EXPECT_TRUE(lv_obj_has_state(obj, LV_STATE_USER_1 | LV_STATE_PRESSED));
    lv_obj_remove_state(obj, LV_STATE_CHECKED);
    EXPECT_EQ(lv_obj_get_state(obj), LV_STATE_USER_1);
    lv_obj_t* child = lv_obj_create(obj);
    lv_obj_add_flag(obj, LV_OBJ_FLAG_HIDDEN);
    EXPECT_FALSE(lv_obj_is_visible(child));
    EXPECT_FALSE(lv_obj_has_flag(child, LV_OBJ_FLAG_HIDDEN));
}

lv_obj_t* sized(lv_obj_t* parent, int32_t x, int32_t y, int32_t w, int32_t h) {
    lv_obj_t* obj = lv_obj_create(parent);
    lv_obj_remove_style_all(obj);
    lv_obj_set_pos(obj, x, y);
    lv_obj_set_size(obj, w, h);
    return obj;
}

TEST_F(ObjTest, VisibleOnlyWhereSomethingCanShow) {
    // Children are placed relative to this 100 x 50 box: one of 20 x 20 at (90, 40) still shows a
    // 10 x 10 corner, while one at x = 120 starts past the edge.
    lv_obj_t* box = sized(screen, 10, 10, 100, 50);
    lv_obj_t* hidden = sized(screen, 10, 10, 100, 50);
    lv_obj_add_flag(hidden, LV_OBJ_FLAG_HIDDEN);
    lv_obj_t* other_screen = lv_obj_create(nullptr);
    const struct {
        const char* what;
        lv_obj_t* obj;
        bool visible;
    } cases[] = {
        {"inside", sized(box, 5, 5, 20, 20), true},
        {"partly outside", sized(box, 90, 40, 20, 20), true},
        {"outside the parent", sized(box, 120, 5, 20, 20), false},
        {"zero size", sized(box, 5, 5, 0, 0), false},
        {"under a hidden parent", sized(hidden, 5, 5, 20, 20), false},
        {"on a screen not loaded", sized(other_screen, 5, 5, 20, 20), false},
        {"on the top layer", sized(lv_layer_top(), 5, 5, 20, 20), true},
    };
    lv_obj_update_layout(screen);
    lv_obj_update_layout(other_screen);
    lv_obj_update_layout(lv_layer_top());
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(lv_obj_is_visible(c.obj), c.visible);
    }
}

TEST_F(ObjTest, DeleteIsRecursiveParentFirstAndTellsTheParent) {
    lv_obj_t* parent = lv_obj_create(screen);
    lv_obj_t* first = lv_obj_create(parent);
    lv_obj_t* grandchild = lv_obj_create(first);
    lv_obj_t* second = lv_obj_create(parent);
    log.watch(parent, "parent", {LV_EVENT_DELETE});
    log.watch(first, "first", {LV_EVENT_DELETE});
    log.watch(grandchild, "grandchild", {LV_EVENT_DELETE});
    log.watch(second, "second", {LV_EVENT_DELETE});
    // The screen hears only of its direct child, once, after the whole subtree has sent its own
    // events.
    log.watch(screen, "screen", {LV_EVENT_CHILD_DELETED});
    lv_obj_delete(parent);
    std::vector<std::string> order;
    for (const Seen& s : log.seen) order.push_back(s.who);
    EXPECT_EQ(order, (std::vector<std::string>{"parent", "first", "grandchild", "second", "screen"}));
    // The pointer is dangling by now, so it may be checked for validity but not used otherwise.
    EXPECT_FALSE(lv_obj_is_valid(first));
    EXPECT_EQ(lv_obj_get_child_count(screen), 0u);
}

TEST_F(ObjTest, DeletingNullOrAgainFromTheDeleteCallbackIsIgnored) {
    lv_obj_delete(nullptr);
    lv_obj_t* obj = lv_obj_create(screen);
    // The object is still being deleted when this runs, so the inner call has to return without
    // starting over, or the two would recurse.
    lv_obj_add_event_cb(
        obj, [](lv_event_t* e) { lv_obj_delete(lv_event_get_target_obj(e)); }, LV_EVENT_DELETE, nullptr);
    lv_obj_delete(obj);
    EXPECT_EQ(lv_obj_get_child_count(screen), 0u);
}

TEST_F(ObjTest, DeleteAsyncWaitsForTheHandlerAndIsCancelledByADelete) {
    lv_obj_t* later = lv_obj_create(screen);
    lv_obj_t* gone = lv_obj_create(screen);
    lv_obj_delete_async(later);
    lv_obj_delete_async(gone);
    // Must also cancel the pending deletion, or the next handler run would delete a freed object.
    lv_obj_delete(gone);
    EXPECT_TRUE(lv_obj_is_valid(later));
    step(1);
    EXPECT_FALSE(lv_obj_is_valid(later));
    EXPECT_EQ(lv_obj_get_child_count(screen), 0u);
}

TEST_F(ObjTest, DeletingTheActiveScreenLeavesNone) {
    // From here on the fixture's screen pointer is dangling; TearDown does not use it.
    lv_obj_delete(screen);
    EXPECT_EQ(lv_screen_active(), nullptr);
    lv_obj_t* other = lv_obj_create(nullptr);
    EXPECT_EQ(lv_obj_get_display(other), disp);
    // The handler has to cope with a display whose active screen was deleted.
    step(50);
}

TEST_F(ObjTest, HeaderBuildsAsC) {
    EXPECT_EQ(lvgl_c_header_check(), 1);
}

}  // namespace
