/*
 * Builds a page with the same scheme calls a page's builder uses and checks what the scheme
 * promises: focus order, moving between the navigation list and the page, one toggle per click,
 * and skipping of hidden members. The callbacks only count, so each test compares numbers before
 * and after an input. The tests on long presses end with the window left, where a late release
 * must change neither the page nor the input of the window that comes next.
 */
#include "lvgl_main/windows/settings/settings_page_scheme.h"

#include "lvgl_main/managers/input_manager.h"
#include "settings_fixture.h"

namespace settings_test {
namespace {

// The user data must point to an int that outlives the widget; here these are the fixture's
// counters.
void count_change(lv_event_t* e) {
    ++*static_cast<int*>(lv_event_get_user_data(e));
}

// A page of every card kind, built by the scheme the way a page's builder does.
class SchemePage : public SettingsWindow {
  protected:
    void SetUp() override {
        SettingsWindow::SetUp();
        open();
        // Only needed while building; the tests go on using the page after this object is gone.
        SettingsPageScheme scheme(*window);
        nav = scheme.nav_button({nullptr, "Test", lv_color_hex(0x017100), lv_color_hex(0x013300)});
        page = scheme.page_container();
        back = scheme.back_button(page);
        scheme.title(page, "Test Setting");
        lv_obj_t* row = scheme.card_row(page);
        info = scheme.info_card(row, "IP:");
        lv_label_set_text(info.value, "10.0.0.2");
        toggle = scheme.switch_card(row, "Switch", count_change, &changes);
        action = scheme.action_card(row, nullptr, count_change, &actions);
        // The order in this list is the focus order; the cards must exist before it is made.
        group = scheme.focus_group({back.button, info.card, toggle.card, action.card});
        // The view's first three widgets are the back button's icon, its focused overlay and the
        // button itself, followed by the page's own ones.
        scheme.enter(nav, {page, group, {back.icon, back.focused, back.button, info.value, toggle.sw}});
        // Lets the page's timer run, which focuses the back button; the tests start after that.
        steps(2);
    }

    // A touch held on obj until it leaves the window, which is then paused; the finger is still down.
    void leave_by_touch_long_press(lv_obj_t* obj) {
        lv_obj_update_layout(obj);
        lv_area_t area;
        lv_obj_get_coords(obj, &area);
        rig.touch_down((area.x1 + area.x2) / 2, (area.y1 + area.y2) / 2);
        // Only LVGL is stepped here, long enough for the touch to become a long press. The
        // window's tick then reports the leave.
        rig.steps(25);
        EXPECT_EQ(window->tick().code, WindowStatus::leave);
        window->pause();
    }

    void open_test_page() {
        // A failed open ends only this helper, not the test that called it.
        ASSERT_TRUE(SettingsPageScheme::open_page(*window, nav));
        step();
    }

    lv_obj_t* nav = nullptr;
    lv_obj_t* page = nullptr;
    SettingsBackButton back;
    SettingsInfoCard info;
    SettingsSwitchCard toggle;
    SettingsActionCard action;
    lv_group_t* group = nullptr;
    // Callbacks hold the addresses of both counters, so they must not move or go before the window
    // is reset in TearDown().
    int changes = 0;
    int actions = 0;
};

TEST_F(SchemePage, EntersTheFirstViewOnceWithTheBackButtonFirst) {
    const SettingsPage* entry = window->page_of(nav);
    ASSERT_NE(entry, nullptr);
    ASSERT_EQ(entry->views.size(), 1U);
    const auto& widgets = entry->views.front().widgets;
    EXPECT_TRUE(lv_obj_check_type(widgets[0], &lv_image_class));
    EXPECT_EQ(widgets[1], back.focused);
    EXPECT_EQ(widgets[2], back.button);
    EXPECT_TRUE(hidden(page));
    EXPECT_EQ(entry->state, 0);

    // A second entry under the same key leaves the first.
    SettingsPageScheme again(*window);
    // The empty view must be ignored; had it replaced the first, the page pointer would be null.
    again.enter(nav, {});
    EXPECT_EQ(window->page_of(nav)->views.front().page, page);
}

TEST_F(SchemePage, TheTimerFocusesTheBackButtonAndGoes) {
    EXPECT_EQ(lv_group_get_focused(group), back.button);
    // Focused, the back button shows its overlay in place of its icon.
    EXPECT_TRUE(hidden(back.icon));
    EXPECT_FALSE(hidden(back.focused));
    // Moving the focus away swaps icon and overlay back.
    lv_group_focus_obj(info.card);
    EXPECT_FALSE(hidden(back.icon));
    EXPECT_TRUE(hidden(back.focused));
    // A timer still running would pull the focus back to the back button within these steps.
    steps(5);
    EXPECT_EQ(lv_group_get_focused(group), info.card);
}

TEST_F(SchemePage, OpenAndBackMoveTheInputBetweenTheGroups) {
    auto& input = LvglInputManager::instance();
    open_test_page();
    EXPECT_FALSE(window->nav_list_shown());
    EXPECT_TRUE(window->page_area_shown());
    EXPECT_FALSE(hidden(page));
    // Encoder and keypad are separate input devices, so both have to change groups; otherwise
    // turning and pressing would act on different lists.
    EXPECT_EQ(lv_indev_get_group(input.encoder()), group);
    EXPECT_EQ(lv_indev_get_group(input.keypad()), group);

    key_click();  // on the back button
    EXPECT_TRUE(window->nav_list_shown());
    EXPECT_FALSE(window->page_area_shown());
    EXPECT_TRUE(hidden(page));
    EXPECT_EQ(lv_indev_get_group(input.encoder()), window->nav_group());
    EXPECT_EQ(lv_indev_get_group(input.keypad()), window->nav_group());
}

// A button can be entered without a view. open_page() then returns false and must leave the
// navigation list shown.
TEST_F(SchemePage, ANavButtonWithoutAViewOpensNothing) {
    SettingsPageScheme scheme(*window);
    lv_obj_t* bare = scheme.nav_button({nullptr, "Bare", std::nullopt, std::nullopt});
    scheme.enter_button_only(bare);
    EXPECT_FALSE(SettingsPageScheme::open_page(*window, bare));
    EXPECT_TRUE(window->nav_list_shown());
}

TEST_F(SchemePage, ASwitchCardTogglesWithOneValueChangedPerClick) {
    open_test_page();
    // The switch can toggle by itself and the card can toggle it, so a touch on the switch could
    // count twice or cancel itself out. Every way has to give exactly one change per click.
    const struct {
        const char* how;
        std::function<void()> click;
    } ways[] = {
        {"key on the focused card",
         [this] {
             lv_group_focus_obj(toggle.card);
             key_click();
         }},
        {"touch on the card's subtitle", [this] { touch(lv_obj_get_child(toggle.card, 0)); }},
        {"touch on the switch", [this] { touch(toggle.sw); }},
    };
    for (const auto& way : ways) {
        SCOPED_TRACE(way.how);
        const bool before = has(toggle.sw, LV_STATE_CHECKED);
        const int changed = changes;
        way.click();
        EXPECT_EQ(has(toggle.sw, LV_STATE_CHECKED), !before);
        EXPECT_EQ(changes, changed + 1);
        // The second click restores the state, so the next way starts from the same one.
        way.click();
        EXPECT_EQ(has(toggle.sw, LV_STATE_CHECKED), before);
        EXPECT_EQ(changes, changed + 2);
    }
    EXPECT_EQ(actions, 0);
    lv_group_focus_obj(action.card);
    key_click();
    EXPECT_EQ(actions, 1);
    // Setting the state by code sends nothing.
    lv_obj_add_state(toggle.sw, LV_STATE_CHECKED);
    steps(2);
    // Three ways with two clicks each make 6; the state set by code must not add a seventh.
    EXPECT_EQ(changes, 6);
}

TEST_F(SchemePage, FocusPassesHiddenMembersAndEndsWhenAllAreHidden) {
    open_test_page();
    lv_obj_add_flag(info.card, LV_OBJ_FLAG_HIDDEN);
    // The hidden card passes the focus on to the next visible member.
    lv_group_focus_obj(info.card);
    EXPECT_EQ(lv_group_get_focused(group), toggle.card);

    for (lv_obj_t* member : {back.button, info.card, toggle.card, action.card}) {
        lv_obj_add_flag(member, LV_OBJ_FLAG_HIDDEN);
    }
    // With every member hidden there is no place to move to. The search has to end instead of
    // going round the group forever, so returning from these calls is the main check.
    lv_group_focus_obj(toggle.card);
    lv_group_focus_next(group);
    SettingsPageScheme::skip_hidden_members(group);
    EXPECT_NE(lv_group_get_focused(group), nullptr);

    // Inside a hidden page every member counts as hidden for LVGL's own focus steps, too.
    for (lv_obj_t* member : {back.button, info.card, toggle.card, action.card}) {
        lv_obj_remove_flag(member, LV_OBJ_FLAG_HIDDEN);
    }
    // The members' own flags are clear again; only the page hides them, which a check of each
    // member's flag would not notice.
    lv_obj_add_flag(page, LV_OBJ_FLAG_HIDDEN);
    lv_group_focus_obj(info.card);
    lv_group_focus_next(group);
    EXPECT_NE(lv_group_get_focused(group), nullptr);
}

TEST_F(SchemePage, ALongPressOnACardLeavesTheWindowWithoutToggling) {
    open_test_page();
    // The card has the focus, so a click sent on the key's release would reach it and toggle the
    // switch.
    lv_group_focus_obj(toggle.card);
    rig.key_long_press();
    EXPECT_EQ(step(), WindowStatus::leave);
    EXPECT_EQ(changes, 0);
    EXPECT_FALSE(has(toggle.sw, LV_STATE_CHECKED));
}

TEST_F(SchemePage, TheReleaseOfATouchLongPressOnTheSwitchTogglesNothing) {
    open_test_page();
    leave_by_touch_long_press(toggle.sw);
    rig.touch_up();
    // rig.step() rather than step(): the window is paused and must not tick, while LVGL still
    // delivers the release.
    rig.step();
    EXPECT_EQ(changes, 0);
    EXPECT_FALSE(has(toggle.sw, LV_STATE_CHECKED));
}

TEST_F(SchemePage, TheReleaseOfATouchLongPressOnTheBackButtonLeavesTheInputToTheNextWindow) {
    open_test_page();
    leave_by_touch_long_press(back.button);
    lv_group_t* next_window = lv_group_create();
    auto& input = LvglInputManager::instance();
    // The input goes to the other window's group before the finger is lifted, as it would when
    // that window is shown. A click on the back button would then move it to the navigation group.
    lv_indev_set_group(input.encoder(), next_window);
    lv_indev_set_group(input.keypad(), next_window);
    rig.touch_up();
    rig.step();
    EXPECT_EQ(lv_indev_get_group(input.encoder()), next_window);
    EXPECT_EQ(lv_indev_get_group(input.keypad()), next_window);
    // Detached before the group is deleted, so that neither device keeps a pointer to it.
    lv_indev_set_group(input.encoder(), nullptr);
    lv_indev_set_group(input.keypad(), nullptr);
    lv_group_delete(next_window);
    // The page was open when the window was left, yet the window comes back with the navigation
    // list shown and the page hidden.
    window->resume({});
    EXPECT_TRUE(window->nav_list_shown());
    EXPECT_TRUE(hidden(page));
}

}  // namespace
}  // namespace settings_test
