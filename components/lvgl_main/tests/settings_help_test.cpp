/*
 * Exercises the "help" page, above all the countdown that guards the factory reset: the first
 * click on the reset card shows 3, the fourth shows 0 and posts the reset to the worker pool.
 * Leaving the page or the window must start the count anew. The reset runs on another thread, so
 * the tests read its number through resets_done(), which waits for the pool first.
 */
#include <string>

#include "build_info.h"
#include "pool_jobs.h"
#include "settings_fixture.h"

namespace settings_test {
namespace {

class HelpPage : public SettingsWindow {
  protected:
    void open_help() {
        lv_group_focus_obj(window->nav_button("help"));
        key_click();
        ASSERT_TRUE(window->page_area_shown());
    }
    // The page has a single view in use here, so its widgets and group come from the first; the
    // page must exist, as the pointer is not checked.
    const std::vector<lv_obj_t*>& widgets() { return window->page("help")->views.front().widgets; }
    lv_group_t* group() { return window->page("help")->views.front().group; }
    std::string countdown() { return lv_label_get_text(widgets()[4]); }
    // The resets once every job posted to the worker pool so far has run.
    int resets_done() {
        // Without this wait a reset still in the queue would be missed, and a check for 0 could
        // pass by chance.
        finish_pool_jobs();
        return resets;
    }
    void click_reset() {
        // Member 0 is the back button and member 1 the reset card. The focus is set anew each
        // time, so a click does not depend on where the last one left it.
        lv_group_focus_obj(lv_group_get_obj_by_index(group(), 1));
        key_click();
    }
};

TEST_F(HelpPage, BuildsTheVersionAndTheResetCards) {
    open();
    const auto& w = widgets();
    ASSERT_EQ(w.size(), 5U);
    EXPECT_TRUE(lv_obj_check_type(w[0], &lv_image_class));
    EXPECT_TRUE(hidden(w[1]));
    EXPECT_TRUE(lv_obj_has_flag(w[2], LV_OBJ_FLAG_CLICKABLE));
    EXPECT_TRUE(lv_obj_check_type(w[3], &lv_image_class));
    EXPECT_TRUE(lv_obj_check_type(w[4], &lv_label_class));
    EXPECT_TRUE(hidden(w[4]));
    // Members: the back button and the reset card; the version card is not one.
    ASSERT_EQ(lv_group_get_obj_count(group()), 2U);
    EXPECT_EQ(lv_group_get_obj_by_index(group(), 0), w[2]);
    EXPECT_EQ(lv_group_get_obj_by_index(group(), 1), lv_obj_get_parent(w[3]));

    // The version card holds the package version (the fake dpkg prints none) and eight characters of
    // the commit.
    lv_obj_t* row = lv_obj_get_parent(lv_obj_get_parent(w[3]));
    // Reached from the reset icon: its parent is the reset card, the card's parent the row, and
    // the row's first child the version card.
    lv_obj_t* version = lv_obj_get_child(row, 0);
    EXPECT_FALSE(lv_obj_has_flag(version, LV_OBJ_FLAG_CLICKABLE));
    EXPECT_EQ(std::string(lv_label_get_text(lv_obj_get_child(version, 2))), "");
    EXPECT_EQ(std::string(lv_label_get_text(lv_obj_get_child(version, 3))),
              std::string(build_info::commit).substr(0, 8));
}

TEST_F(HelpPage, CountsDownThreeTwoOneZeroThenResetsOncePerClick) {
    open();
    open_help();
    // Three clicks only count down. The first also swaps the icon for the countdown label, and
    // none of them may post a reset.
    for (const char* shown : {"3", "2", "1"}) {
        click_reset();
        EXPECT_TRUE(hidden(widgets()[3]));
        EXPECT_FALSE(hidden(widgets()[4]));
        EXPECT_EQ(countdown(), shown);
        EXPECT_EQ(resets_done(), 0);
    }
    click_reset();
    EXPECT_EQ(countdown(), "0");
    EXPECT_EQ(resets_done(), 1);
    EXPECT_NE(logger->text().find("RESET!!!"), std::string::npos);
    // At 0 the count stays put, and each further click resets once more.
    click_reset();
    EXPECT_EQ(countdown(), "0");
    EXPECT_EQ(resets_done(), 2);
}

TEST_F(HelpPage, LeavingRearmsTheCountdown) {
    open();
    open_help();
    click_reset();
    click_reset();
    EXPECT_EQ(countdown(), "2");
    // Leaves by the back button after two clicks; the icon must be back, and the next click must
    // show 3, not 1.
    lv_group_focus_obj(widgets()[2]);
    key_click();
    EXPECT_TRUE(window->nav_list_shown());
    EXPECT_FALSE(hidden(widgets()[3]));
    EXPECT_TRUE(hidden(widgets()[4]));
    open_help();
    click_reset();
    EXPECT_EQ(countdown(), "3");
    EXPECT_EQ(resets_done(), 0);
}

// Three clicks made before the window was left count for nothing once it is shown again.
TEST_F(HelpPage, LeavingTheWindowWithThePageOpenRearmsTheCountdown) {
    open();
    open_help();
    // Brings the countdown to "1", so that one more click would reset if the count outlived the
    // window's pause.
    for (int i = 0; i < 3; ++i) click_reset();
    rig.key_long_press();
    EXPECT_EQ(step(), WindowStatus::leave);
    // pause() and resume() stand for another window being shown in between; the same window object
    // lives on, so the countdown has to be rearmed by code.
    window->pause();
    window->resume({});
    open_help();
    EXPECT_FALSE(hidden(widgets()[3]));
    EXPECT_TRUE(hidden(widgets()[4]));
    click_reset();
    EXPECT_EQ(countdown(), "3");
    EXPECT_EQ(resets_done(), 0);
}

TEST_F(HelpPage, TheClickThatEndsALongPressDoesNotCount) {
    open();
    open_help();
    // At 0 any click on the card resets, which makes this the strictest place for the click LVGL
    // sends when the long press ends: the number must stay 1.
    for (int i = 0; i < 4; ++i) click_reset();
    EXPECT_EQ(resets_done(), 1);
    rig.key_long_press();
    EXPECT_EQ(step(), WindowStatus::leave);
    EXPECT_EQ(resets_done(), 1);
}

TEST_F(HelpPage, AShownPageKeepsTheWindowAwake) {
    open();
    open_help();
    // 60 steps of 41 ms are 2460 ms without input, more than the 2000 ms asked about, so only the
    // shown page can have kept the idle time down.
    steps(60);
    EXPECT_FALSE(LvglInputManager::instance().idle_for(2000));
    const auto updated = window->sps_update_all();
    // Exactly one entry: the page is among the updated ones and is not listed twice.
    EXPECT_EQ(std::count(updated->begin(), updated->end(), "help"), 1);
}

}  // namespace
}  // namespace settings_test
