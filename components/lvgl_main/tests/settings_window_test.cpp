/*
 * Exercises the Settings window around its pages: the nav row, the handler tables, long presses,
 * the wait for a first status, and what pause, resume and destroy leave behind. Tests send encoder
 * turns and key presses through the rig, then call step(), whose result says whether the window
 * stays or wants to be left. Focus lives in the LVGL group, while the selected look is
 * LV_STATE_USER_1 on a button; the two can differ until a tick after input brings them together.
 * An idle window shows no selected look, so several tests mark activity before they check it.
 */
#include "lvgl_main/windows/settings/lvgl_window_settings.h"

#include <algorithm>

#include "lvgl_main/managers/input_manager.h"
#include "lvgl_main/pictures/builtin_previews.h"
#include "settings_fixture.h"

namespace settings_test {
namespace {

// Copies the group's objects in focus order, so front() is the first button a turn can reach and
// back() the last. The pointers are valid only while the buttons exist.
std::vector<lv_obj_t*> members(lv_group_t* group) {
    std::vector<lv_obj_t*> all;
    for (uint32_t i = 0; i < lv_group_get_obj_count(group); ++i)
        all.push_back(lv_group_get_obj_by_index(group, i));
    return all;
}

TEST_F(SettingsWindow, BuildsEveryPageAndShowsTheNavList) {
    open();
    EXPECT_TRUE(window->is_created());
    EXPECT_TRUE(window->nav_list_shown());
    EXPECT_FALSE(window->page_area_shown());
    // ts has handlers but no nav button, and an unknown name gives the same null, so a caller must
    // check the result for both.
    EXPECT_EQ(window->nav_button("ts"), nullptr);
    EXPECT_EQ(window->nav_button("nothing"), nullptr);
    for (const char* entry : {"ssh", "mdns", "help", "user"}) {
        SCOPED_TRACE(entry);
        ASSERT_NE(window->nav_button(entry), nullptr);
        ASSERT_NE(window->page(entry), nullptr);
        EXPECT_EQ(window->page(entry)->state, 0);
    }
    // The Help button joins the nav group last; the User button never does and stays hidden.
    const auto nav = members(window->nav_group());
    ASSERT_FALSE(nav.empty());
    EXPECT_EQ(nav.back(), window->nav_button("help"));
    // A hidden button left in the group could still take the focus, so it must be absent and not
    // merely invisible.
    EXPECT_EQ(std::count(nav.begin(), nav.end(), window->nav_button("user")), 0);
    EXPECT_TRUE(hidden(window->nav_button("user")));
    EXPECT_EQ(step(), WindowStatus::stay);
    EXPECT_EQ(window->preview().image(), builtin_preview("settings_p4_c0"));
}

TEST_F(SettingsWindow, TheHandlerTablesAnswerTheEntriesThatActed) {
    open();
    // The first call of a once-a-second handler only takes the second.
    auto polled = window->sps_poll_all();
    ASSERT_TRUE(polled.is_ok());
    EXPECT_EQ(std::count(polled->begin(), polled->end(), "ssh"), 0);
    // ts is not held back by the second and answers at the first call, while ssh needs the clock
    // moved by 1000 ms.
    EXPECT_EQ(std::count(polled->begin(), polled->end(), "ts"), 1);
    rig.step(1000ms);
    polled = window->sps_poll_all();
    EXPECT_EQ(std::count(polled->begin(), polled->end(), "ssh"), 1);
    EXPECT_EQ(std::count(polled->begin(), polled->end(), "mdns"), 1);

    // Hidden pages answer false; the button-only entries and ts answer true.
    auto updated = window->sps_update_all();
    ASSERT_TRUE(updated.is_ok());
    for (const char* entry : {"ssh", "mdns", "ts"})
        EXPECT_EQ(std::count(updated->begin(), updated->end(), entry), 1);
    for (const char* entry : {"help", "user"})
        EXPECT_EQ(std::count(updated->begin(), updated->end(), entry), 0);
}

TEST_F(SettingsWindow, WithoutWifiTheWifiButtonIsHiddenAndEthernetFocused) {
    open(std::nullopt);
    lv_obj_t* wifi = window->nav_button("wifi");
    // The button is still built without Wi-Fi; it is only hidden and kept out of the group, so the
    // first focus falls on Ethernet.
    ASSERT_NE(wifi, nullptr);
    EXPECT_TRUE(hidden(wifi));
    const auto nav = members(window->nav_group());
    EXPECT_EQ(std::count(nav.begin(), nav.end(), wifi), 0);
    lv_obj_t* eth = window->nav_button("eth");
    ASSERT_NE(eth, nullptr);
    EXPECT_EQ(focused_nav(), eth);
    // The window's own selection and the group's focus are separate records of the same choice and
    // have to agree.
    EXPECT_EQ(window->selected_nav(), eth);
}

TEST_F(SettingsWindow, WithWifiItsButtonComesFirstAndAStepAfterIdleOnlyBringsTheSelectionBack) {
    open(false);
    lv_obj_t* wifi = window->nav_button("wifi");
    lv_obj_t* eth = window->nav_button("eth");
    ASSERT_NE(wifi, nullptr);
    ASSERT_NE(eth, nullptr);
    EXPECT_EQ(members(window->nav_group()).front(), wifi);
    EXPECT_EQ(focused_nav(), wifi);
    step();  // idle since resume: no selected look
    EXPECT_FALSE(has(wifi, LV_STATE_USER_1));

    // The first turn after idle is spent on bringing the look back and the focus stays on Wi-Fi;
    // the second turn moves it to Ethernet.
    rig.turn(1);
    step();
    EXPECT_EQ(focused_nav(), wifi);
    EXPECT_TRUE(has(wifi, LV_STATE_USER_1));
    rig.turn(1);
    step();
    EXPECT_EQ(focused_nav(), eth);
    EXPECT_TRUE(has(eth, LV_STATE_USER_1));
    EXPECT_FALSE(has(wifi, LV_STATE_USER_1));
}

TEST_F(SettingsWindow, IdleRemovesTheSelectedLookAndActivityPutsItOnTheFocusedButton) {
    open();
    lv_obj_t* first = focused_nav();
    step();
    EXPECT_FALSE(has(first, LV_STATE_USER_1));
    // Counts as input without moving the focus, so the look returns to the button that already had
    // it.
    LvglInputManager::instance().mark_activity();
    step();
    EXPECT_TRUE(has(first, LV_STATE_USER_1));
    steps(49);  // 2 s without input
    EXPECT_FALSE(has(first, LV_STATE_USER_1));
}

TEST_F(SettingsWindow, TurningBackOnTheFirstButtonBouncesTheRow) {
    open();
    lv_obj_t* first = focused_nav();
    lv_obj_t* last = members(window->nav_group()).back();
    lv_obj_t* row = lv_obj_get_parent(first);
    const int32_t home = lv_obj_get_x(row);
    rig.turn(-1);
    // The focus does not wrap to the last button. Both ends get the selected look instead, while
    // the row moves to the right and back.
    EXPECT_EQ(focused_nav(), first);
    EXPECT_TRUE(has(first, LV_STATE_USER_1));
    EXPECT_TRUE(has(last, LV_STATE_USER_1));
    // These steps go through the rig and not the window's tick, so the look on both ends stays
    // until the step() below. After 3 steps the row is off its place, after 15 it has to be
    // exactly home again.
    rig.steps(3);
    EXPECT_GT(lv_obj_get_x(row), home);
    rig.steps(12);
    EXPECT_EQ(lv_obj_get_x(row), home);
    // The next tick with input leaves the selected look on the focused button only.
    LvglInputManager::instance().mark_activity();
    step();
    EXPECT_TRUE(has(first, LV_STATE_USER_1));
    EXPECT_FALSE(has(last, LV_STATE_USER_1));
}

TEST_F(SettingsWindow, AfterResumeTheSelectionAndTheKeyAreOnTheSameButton) {
    open();
    lv_obj_t* first = focused_nav();
    rig.turn(1);
    step();
    lv_obj_t* moved = focused_nav();
    ASSERT_NE(moved, first);
    EXPECT_EQ(window->selected_nav(), moved);
    window->pause();
    window->resume({});
    // Without this the window would count as idle and show no selected look at all.
    LvglInputManager::instance().mark_activity();
    step();
    EXPECT_EQ(focused_nav(), first);
    EXPECT_EQ(window->selected_nav(), first);
    EXPECT_TRUE(has(first, LV_STATE_USER_1));
    EXPECT_FALSE(has(moved, LV_STATE_USER_1));
}

TEST_F(SettingsWindow, ALongPressInsideAnOpenPageLeavesAndResumeShowsTheNavList) {
    open();
    lv_group_focus_obj(window->nav_button("help"));
    key_click();
    ASSERT_TRUE(window->page_area_shown());
    rig.key_long_press();
    EXPECT_EQ(step(), WindowStatus::leave);
    // Leave is only a result; the window does not hide itself, so the test pauses and resumes it
    // as its owner would.
    window->pause();
    window->resume({});
    EXPECT_TRUE(window->nav_list_shown());
    EXPECT_FALSE(window->page_area_shown());
    EXPECT_TRUE(hidden(window->page("help")->views.front().page));
    EXPECT_EQ(step(), WindowStatus::stay);
    // If the keypad kept the closed page's group, key presses would go to hidden widgets.
    EXPECT_EQ(lv_indev_get_group(LvglInputManager::instance().keypad()), window->nav_group());
}

TEST_F(SettingsWindow, ALongPressOnTheNavListLeaves) {
    open();
    rig.key_long_press();
    EXPECT_EQ(step(), WindowStatus::leave);
    // The release's click opened nothing.
    EXPECT_TRUE(window->nav_list_shown());
}

TEST_F(SettingsWindow, TheWaitForTheFirstStatusIsBounded) {
    {
        std::unique_lock lock(status.lock);
        // An empty server_type stands for a status that has not arrived yet.
        status.status.server_type.clear();
    }
    status_wait = 200ms;
    const auto start = std::chrono::steady_clock::now();
    open(true);
    const auto waited = std::chrono::steady_clock::now() - start;
    // The lower bound proves that the wait took place; the upper one leaves room for building the
    // window on a slow machine.
    EXPECT_GE(waited, 200ms);
    EXPECT_LT(waited, 2500ms);
    const std::string log = logger->text();
    EXPECT_NE(log.find("no status within 200 ms"), std::string::npos);
    // The first and the last match are at the same place, so the message was logged once.
    EXPECT_EQ(log.find("no status within"), log.rfind("no status within"));
    if (lv_obj_t* wifi = window->nav_button("wifi")) {
        EXPECT_TRUE(hidden(wifi));
    }
}

TEST_F(SettingsWindow, AStopDuringCreateEndsTheWaitAtOnce) {
    // Emptying the store is how this test gives the stop: the status is missing as in the test
    // before, yet create has to return early.
    KVStore::instance().reset();
    {
        std::unique_lock lock(status.lock);
        status.status.server_type.clear();
    }
    // A wait that did not see the stop would run for the whole minute and then log its time-out.
    status_wait = 60s;
    const auto start = std::chrono::steady_clock::now();
    open(true);
    // Half of the 60 s wait: loose enough for a slow build, and still out of reach for a wait that
    // ran to its end.
    EXPECT_LT(std::chrono::steady_clock::now() - start, 30s);
    EXPECT_EQ(logger->text().find("no status within"), std::string::npos);
}

TEST_F(SettingsWindow, PauseHidesTheWindowAndTakesTheInput) {
    open();
    window->pause();
    // With no group on either device, a turn or press can't act on the hidden window's buttons.
    EXPECT_EQ(lv_indev_get_group(LvglInputManager::instance().encoder()), nullptr);
    EXPECT_EQ(lv_indev_get_group(LvglInputManager::instance().keypad()), nullptr);
    window->destroy();
    EXPECT_FALSE(window->is_created());
}

// Deleting the buttons out of the nav group moves its focus until it reaches the group's edge, whose
// callback must not touch buttons already deleted (the sanitizer build would stop): here with the Wi-Fi
// button first and the Ethernet page open.
TEST_F(SettingsWindow, DestroyedWithAPageOpenItTouchesNothingDeleted) {
    open(false);
    lv_group_focus_obj(window->nav_button("eth"));
    key_click();
    ASSERT_TRUE(window->page_area_shown());
    // Destroyed without a pause first, so the input devices and the open page are still in use
    // when the deletion starts.
    window->destroy();
    EXPECT_FALSE(window->is_created());
}

}  // namespace
}  // namespace settings_test
