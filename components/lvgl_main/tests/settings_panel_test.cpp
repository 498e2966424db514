/*
 * Drives the panel settings page as a user would and checks that each change arrives in the
 * widget, the KVStore, the saved config, the UI state or the backlight's brightness file. The
 * fixture prepares a backlight directory under the test root and fills the store; a test then
 * calls open() to build the window and open_page() before it clicks. Brightness and idle mode are
 * read while the window is built, so the store must be ready before open(). Later store changes
 * are followed only where a test shows it, as for the time format.
 */
#include <filesystem>

#include "device_pages_fixture.h"
#include "lvgl_main/backlight/kernel_pwm_backlight_controller.h"

namespace settings_test {
namespace {

namespace fs = std::filesystem;

// The backlight percentage of a slider value, and what the backlight's brightness file then holds.
int backlight_of(int slider) {
    // The slider's 84 values above 8 are spread over 80 percent above 20. Multiplying before
    // dividing keeps the integer result useful: 18 gives 20 + 800 / 84 = 29, while dividing first
    // would give 20 for each value from 8 to 91.
    return 20 + (slider - 8) * 80 / 84;
}

std::string brightness_file_of(int slider) {
    return std::to_string(
        KernelPWMBacklightController::curve_value(static_cast<float>(backlight_of(slider))));
}

class PanelPage : public DevicePages {
  protected:
    // The controller throws without its key or its directory, so both are made here. sleep_s
    // starts at 10, which no idle mode sets (they give 0, 20 or 60), so an untouched value can be
    // told from a written one.
    void SetUp() override {
        DevicePages::SetUp();
        KVStore::instance().set("backlight_root", "/sys/class/backlight/backlight");
        fs::create_directories(backlight_dir);
        std::unique_lock lock(ui_state.lock);
        ui_state.state = {{"sleep_s", 10}};
    }
    // A store with only what the window needs (the backlight's key unless told otherwise), then the
    // given keys.
    static void fresh_store(std::initializer_list<std::pair<const char*, const char*>> keys,
                            bool backlight_key = true) {
        // The reset drops the base values too, so they are set again first. A key that is not
        // passed stays absent, which is how the "missing" cases are made.
        KVStore::instance().reset();
        KVStore::instance().set_bool("need_exit", false);
        if (backlight_key) KVStore::instance().set("backlight_root", "/sys/class/backlight/backlight");
        for (const auto& [key, value] : keys) KVStore::instance().set(key, value);
    }
    // These helpers depend on the order checked in WidgetListLooksAndFocusGroup. A widget or group
    // member added ahead of these shifts the numbers, and the helpers then return another object.
    lv_obj_t* slider() { return widgets("panel")[4]; }
    // The card around a switch is the focus group member, so clicks go to the parent and not to
    // the switch.
    lv_obj_t* card_of(std::size_t index) { return lv_obj_get_parent(widgets("panel")[index]); }
    lv_obj_t* minus() { return lv_group_get_obj_by_index(page_group("panel"), 1); }
    lv_obj_t* plus() { return lv_group_get_obj_by_index(page_group("panel"), 2); }
    // An absent key gives -1, since 0 is a real result here (no idle mode).
    int sleep_s() {
        std::shared_lock lock(ui_state.lock);
        return ui_state.state.value("sleep_s", -1);
    }
    std::string brightness_file() const { return test_support::read_file(backlight_dir / "brightness"); }
    int warnings(std::string_view text) const {
        const std::string log = logger->text();
        int count = 0;
        for (auto at = log.find(text); at != std::string::npos; at = log.find(text, at + 1)) ++count;
        return count;
    }

    const fs::path backlight_dir = test_support::in_root("/sys/class/backlight/backlight");
};

TEST_F(PanelPage, WidgetListLooksAndFocusGroup) {
    open();
    const auto& w = widgets("panel");
    ASSERT_EQ(w.size(), 8U);
    EXPECT_TRUE(is(w[3], lv_obj_class));
    EXPECT_EQ(lv_obj_get_width(w[3]), 280);
    EXPECT_TRUE(is(w[4], lv_slider_class));
    EXPECT_EQ(lv_obj_get_parent(w[4]), w[3]);
    for (std::size_t i = 5; i <= 7; ++i) EXPECT_TRUE(is(w[i], lv_switch_class)) << i;
    EXPECT_EQ(window->page("panel")->state, 1) << "the nav button always carries CHECKED";

    lv_group_t* g = page_group("panel");
    ASSERT_EQ(lv_group_get_obj_count(g), 6U);
    // The slider, w[4], is left out of the group: focus goes from minus straight to plus.
    const lv_obj_t* members[] = {w[2], minus(), plus(), card_of(5), card_of(6), card_of(7)};
    for (uint32_t i = 0; i < 6; ++i) EXPECT_EQ(lv_group_get_obj_by_index(g, i), members[i]) << i;
    EXPECT_EQ(lv_obj_get_parent(minus()), w[3]);
    EXPECT_EQ(lv_obj_get_parent(plus()), w[3]);

    lv_obj_t* nav = window->nav_button("panel");
    // USER_1 wins over CHECKED: the last row sets both and expects the look of USER_1 alone. LVGL
    // lets the style of the state with the higher value take precedence.
    const struct {
        lv_state_t state;
        uint32_t background;
        int32_t outline;
    } looks[] = {{LV_STATE_DEFAULT, 0x4C2400, 0},
                 {LV_STATE_CHECKED, 0xF27200, 0},
                 {LV_STATE_FOCUSED, 0xF27200, 0},
                 {LV_STATE_USER_1, 0x4C2400, 3},
                 {LV_STATE_CHECKED | LV_STATE_USER_1, 0x4C2400, 3}};
    for (const auto& look : looks) {
        SCOPED_TRACE(look.state);
        // States add up on an object, so the previous row's state must go before the next one is
        // set.
        lv_obj_remove_state(nav, LV_STATE_ANY);
        lv_obj_add_state(nav, look.state);
        EXPECT_TRUE(lv_color_eq(lv_obj_get_style_bg_color(nav, LV_PART_MAIN), lv_color_hex(look.background)));
        EXPECT_EQ(lv_obj_get_style_outline_width(nav, LV_PART_MAIN), look.outline);
    }
}

// A tick is 41 ms, so the third is the first one past 100 ms. Focus is put on plus beforehand to
// make the delayed move to widget 2 visible.
TEST_F(PanelPage, FirstFocusComesAfterAHundredMilliseconds) {
    open();
    lv_group_focus_obj(plus());
    step();
    step();
    EXPECT_EQ(lv_group_get_focused(page_group("panel")), plus()) << "82 ms";
    step();
    EXPECT_EQ(lv_group_get_focused(page_group("panel")), widgets("panel")[2]) << "123 ms";
}

// A value beyond the slider's range is saved as the nearest end: the same backlight.
TEST_F(PanelPage, StartBrightnessIsLimitedSetOnTheBacklightAndSaved) {
    // A missing value and one that is no number both start at 92, full brightness.
    const struct {
        const char* stored;
        int slider;
    } cases[] = {{"100", 92}, {nullptr, 92}, {"5", 8}, {"50", 50}, {"8", 8}, {"92", 92}, {"x", 92}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.stored ? c.stored : "missing");
        if (c.stored) {
            fresh_store({{"backlight_value", c.stored}});
        } else {
            fresh_store({});
        }
        open();
        EXPECT_EQ(lv_slider_get_value(slider()), c.slider);
        EXPECT_EQ(brightness_file(), brightness_file_of(c.slider));
        EXPECT_EQ(saved<int>("backlight.value"), c.slider);
    }
    // The loop compares against the helpers' results, so these literals check the helpers
    // themselves.
    EXPECT_EQ(brightness_file_of(92), "100");
    EXPECT_EQ(brightness_file_of(8), "3");
    EXPECT_EQ(backlight_of(50), 60);
}

TEST_F(PanelPage, StepButtonsAndSliderStayWithinItsRange) {
    fresh_store({{"backlight_value", "18"}});
    open();
    open_page("panel");
    // Each row starts from the slider value the row before it left, so the order matters. A step
    // is 10 and is cut off at the ends: plus at 88 gives 92 and not 98.
    const struct {
        const char* what;
        std::function<void()> act;
        int slider;
    } cases[] = {
        {"minus", [&] { key_click_on(minus()); }, 8},
        {"minus at 8", [&] { key_click_on(minus()); }, 8},
        {"plus", [&] { key_click_on(plus()); }, 18},
        {"slider to 88", [&] { slide_to(slider(), 88); }, 88},
        {"plus at 88", [&] { touch_shown(plus()); }, 92},
        {"plus at 92", [&] { key_click_on(plus()); }, 92},
        {"slider to 50", [&] { slide_to(slider(), 50); }, 50},
        {"slider below the range", [&] { slide_to(slider(), 3); }, 8},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        c.act();
        EXPECT_EQ(lv_slider_get_value(slider()), c.slider);
        EXPECT_EQ(brightness_file(), brightness_file_of(c.slider));
        EXPECT_EQ(saved<int>("backlight.value"), c.slider);
    }
    rig.write_png("settings_panel_brightness");
}

// Every slider value is saved as it is, so the next start shows it again, and sets its backlight level.
TEST_F(PanelPage, EverySliderValueIsSavedAsItIsAndSetsItsBacklightLevel) {
    open();
    // Neighbouring values can share a level: 8 and 9 both give 20 percent, as 80 / 84 is 0. The
    // slider value can't be worked back from the percentage, so the slider value is what has to be
    // saved.
    for (int value = 8; value <= 92; ++value) {
        SCOPED_TRACE(value);
        slide_to(slider(), value);
        EXPECT_EQ(lv_slider_get_value(slider()), value);
        EXPECT_EQ(saved<int>("backlight.value"), value);
        EXPECT_EQ(brightness_file(), brightness_file_of(value));
    }
}

TEST_F(PanelPage, LongPressOnAStepButtonLeavesTheWindowAndKeepsTheBrightness) {
    fresh_store({{"backlight_value", "50"}});
    open();
    open_page("panel");
    const std::string file = test_support::read_file(config);
    // Plus has the focus during the press, so a press taken for a click would move the slider from
    // 50 to 60.
    lv_group_focus_obj(plus());
    rig.key_long_press();
    EXPECT_EQ(step(), WindowStatus::leave);
    EXPECT_EQ(lv_slider_get_value(slider()), 50);
    EXPECT_EQ(test_support::read_file(config), file);
}

TEST_F(PanelPage, IdleSwitchesExcludeEachOther) {
    open();
    open_page("panel");
    const auto& w = widgets("panel");
    // The rows build on one another. Switching a mode on sets lvtimeout in milliseconds and
    // sleep_s in seconds, as in 20000 and 20. Switching it off sets sleep_s to 0 but leaves
    // lvtimeout alone, which is why "screen off off" still expects 60000.
    const struct {
        const char* what;
        std::size_t card;
        bool clock, screen_off;
        const char* mode;
        std::optional<int> lvtimeout;
        int sleep_s;
    } cases[] = {
        {"clock on", 5, true, false, "clock_widget", 20000, 20},
        {"screen off on", 6, false, true, "off", 60000, 60},
        {"screen off off", 6, false, false, "none", 60000, 0},
        {"clock on again", 5, true, false, "clock_widget", 20000, 20},
        {"clock off", 5, false, false, "none", 20000, 0},
        {"screen off from none", 6, false, true, "off", 60000, 60},
        {"clock while screen off", 5, true, false, "clock_widget", 20000, 20},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        key_click_on(card_of(c.card));
        EXPECT_EQ(has(w[5], LV_STATE_CHECKED), c.clock);
        EXPECT_EQ(has(w[6], LV_STATE_CHECKED), c.screen_off);
        EXPECT_EQ(stored("timeout_widget"), c.mode);
        EXPECT_EQ(saved<std::string>("backlight.autoclock"), c.mode);
        EXPECT_EQ(KVStore::instance().get_int("lvtimeout").value_or(-1), c.lvtimeout.value_or(-1));
        EXPECT_EQ(sleep_s(), c.sleep_s);
    }
    rig.write_png("settings_panel");
}

TEST_F(PanelPage, IdleSwitchesStartFromTheStore) {
    // "none" and a missing key set sleep_s to 0, while the unknown "Off" leaves the 10 in place.
    // The match is case-sensitive.
    const struct {
        const char* stored;
        bool clock, screen_off;
        std::optional<int> lvtimeout;
        int sleep_s;
    } cases[] = {
        {"clock_widget", true, false, 20000, 20}, {"off", false, true, 60000, 60},
        {"none", false, false, std::nullopt, 0},  {nullptr, false, false, std::nullopt, 0},
        {"Off", false, false, std::nullopt, 10},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.stored ? c.stored : "missing");
        if (c.stored) {
            fresh_store({{"timeout_widget", c.stored}});
        } else {
            fresh_store({});
        }
        {
            // Without putting 10 back, a start that writes nothing would show the last round's
            // result. The braces release the lock before sleep_s() locks the same mutex in this
            // thread.
            std::unique_lock lock(ui_state.lock);
            ui_state.state["sleep_s"] = 10;
        }
        open();
        EXPECT_EQ(has(widgets("panel")[5], LV_STATE_CHECKED), c.clock);
        EXPECT_EQ(has(widgets("panel")[6], LV_STATE_CHECKED), c.screen_off);
        EXPECT_EQ(KVStore::instance().get_int("lvtimeout").value_or(-1), c.lvtimeout.value_or(-1));
        EXPECT_EQ(sleep_s(), c.sleep_s);
        EXPECT_EQ(saved<std::string>("backlight.autoclock"), "none") << "building writes no idle mode";
    }
}

TEST_F(PanelPage, TimeFormatSwitchWritesTheFormatAndFollowsTheStoreOnTheNextTick) {
    KVStore::instance().set("time_format", "24h");
    open();
    lv_obj_t* sw = widgets("panel")[7];
    EXPECT_TRUE(has(sw, LV_STATE_CHECKED));
    open_page("panel");
    key_click_on(card_of(7));
    EXPECT_EQ(stored("time_format"), "12h");
    EXPECT_EQ(saved<std::string>("time.format"), "12h");
    key_click_on(card_of(7));
    EXPECT_EQ(stored("time_format"), "24h");
    EXPECT_EQ(saved<std::string>("time.format"), "24h");

    // The expected states alternate, beginning from a checked switch, so each tick has to change
    // it.
    const struct {
        const char* stored;
        bool checked;
    } cases[] = {{"12h", false}, {"24h", true}, {"24H", false}, {"24h", true}, {"", false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.stored);
        KVStore::instance().set("time_format", c.stored);
        step();
        EXPECT_EQ(has(sw, LV_STATE_CHECKED), c.checked);
    }
    EXPECT_EQ(saved<std::string>("time.format"), "24h") << "the refresh writes nothing";
}

// The backlight can be missing (no key, or no device); the page is built all the same, the slider keeps
// working and saving, the failure is logged once, and the backlight is used once it appears.
TEST_F(PanelPage, MissingBacklightLeavesThePageWorking) {
    fs::remove_all(backlight_dir);
    const struct {
        const char* what;
        bool key;
        const char* error;
    } cases[] = {{"no key", false, "cannot find backlight path"},
                 {"no device", true, "cannot find backlight device"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        fresh_store({{"backlight_value", "60"}}, c.key);
        // Confirms that the backlight really is unavailable, or the rest of the round would prove
        // nothing. The failure must not be final, as the page uses the backlight again further
        // down.
        ASSERT_THROW(KernelPWMBacklightController::instance(), std::runtime_error);
        open();
        ASSERT_EQ(widgets("panel").size(), 8U);
        EXPECT_EQ(lv_slider_get_value(slider()), 60);
        EXPECT_EQ(saved<int>("backlight.value"), 60);
        open_page("panel");
        key_click_on(plus());
        key_click_on(plus());
        EXPECT_EQ(lv_slider_get_value(slider()), 80);
        EXPECT_EQ(saved<int>("backlight.value"), 80);
        // Opening and two clicks each set a brightness, yet the error is logged once. The texts of
        // the two cases differ, so the first case adds nothing to the second's count.
        EXPECT_EQ(warnings(c.error), 1);
        key_click_on(card_of(7));
        EXPECT_EQ(stored("time_format"), "24h") << "the other settings still work";
    }
    KVStore::instance().set("backlight_root", "/sys/class/backlight/backlight");
    fs::create_directories(backlight_dir);
    // The window of the last round is still open with its slider at 80, so this click shows that
    // the backlight is picked up without building the page again.
    key_click_on(minus());
    EXPECT_EQ(saved<int>("backlight.value"), 70);
    EXPECT_EQ(brightness_file(), brightness_file_of(70));
}

}  // namespace
}  // namespace settings_test
