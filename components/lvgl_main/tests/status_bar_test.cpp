/*
 * Checks the status bar that turns a shared BasicStatus into link icons, a red or green dot and
 * the time, and writes the link states back into the shared UI state. A test replaces the whole
 * status with report(), calls bar.update() by hand and then reads the widgets' hidden flags or the
 * UI state. The input manager's clock returns the fixture's now, so time passes for it only when a
 * test adds to that member.
 */
#include "lvgl_main/status_bar/status_bar.h"

#include <gtest/gtest.h>

#include <mutex>

#include "lvgl_main/clock/time_text.h"
#include "lvgl_main/managers/input_manager.h"
#include "lvgl_test_support.h"
#include "tools/kv_store.h"

namespace {

using namespace std::chrono_literals;
using nlohmann::json;

class StatusBarTest : public ::testing::Test {
  protected:
    void SetUp() override {
        // The store is a singleton, so a time_format set by an earlier test has to be dropped.
        KVStore::instance().reset();
        lv_init();
        display = std::make_unique<lvgl_test::MemoryDisplay>(320, 172);
        LvglInputManager::instance().set_clock([this] { return std::chrono::steady_clock::time_point(now); });
        window = lv_obj_create(lv_screen_active());
        lv_obj_set_size(window, 320, 172);
        ui_state.state = {{"status", {{"eth", false}, {"hid", false}, {"wifi", false}, {"hdmi", false}}}};
        ASSERT_TRUE(bar.create(window));
    }
    void TearDown() override {
        display.reset();
        lv_deinit();
    }

    void report(const BasicStatus& next) {
        std::unique_lock lock(status.lock);
        status.status = next;
    }
    // Returns a copy made under the shared lock, so the caller can compare it after the lock is
    // gone.
    json links() {
        std::shared_lock lock(ui_state.lock);
        return ui_state.state["status"];
    }
    // Looks at the object's own flag only; a hidden parent does not count.
    static bool shown(lv_obj_t* obj) { return !lv_obj_has_flag(obj, LV_OBJ_FLAG_HIDDEN); }

    std::chrono::steady_clock::duration now = 5000s;
    std::unique_ptr<lvgl_test::MemoryDisplay> display;
    lv_obj_t* window = nullptr;
    GuardedBasicStatus status;
    GuardedJsonState ui_state;
    // Declared after status and ui_state because it takes their addresses; members are destroyed
    // in reverse, so the bar goes first.
    StatusBar bar{nullptr, &status, &ui_state};
};

TEST_F(StatusBarTest, ShowsAnIconPerActiveLinkAndWritesThemIntoTheUiState) {
    struct Case {
        std::optional<bool> eth, wlan, usb, hdmi1, hdmi2;
        bool wifi_shown, eth_shown, hdmi_shown, usb_shown;
    };
    // An empty optional counts as off, and either HDMI input is enough: the third row has the
    // first one false and the second true. The last row follows one with three icons on, so it
    // also checks that they are hidden again.
    const Case cases[] = {
        {{}, true, {}, {}, {}, true, false, false, false},
        {{}, {}, {}, {}, true, false, false, true, false},
        {{}, {}, {}, false, true, false, false, true, false},
        {true, false, true, true, false, false, true, true, true},
        {false, false, false, false, false, false, false, false, false},
    };
    for (const Case& c : cases) {
        BasicStatus next;
        next.has_eth_ip = c.eth;
        next.has_wlan_ip = c.wlan;
        next.usb_configured = c.usb;
        next.hdmi_signal = c.hdmi1;
        next.hdmi_signal2 = c.hdmi2;
        report(next);
        bar.update();
        EXPECT_EQ(shown(bar.wifi()), c.wifi_shown);
        EXPECT_EQ(shown(bar.eth()), c.eth_shown);
        EXPECT_EQ(shown(bar.hdmi()), c.hdmi_shown);
        EXPECT_EQ(shown(bar.usb()), c.usb_shown);
        EXPECT_EQ(
            links(),
            (json{
                {"eth", c.eth_shown}, {"hid", c.usb_shown}, {"wifi", c.wifi_shown}, {"hdmi", c.hdmi_shown}}));
    }
}

TEST_F(StatusBarTest, TheDotIsGreenWhileAStreamRuns) {
    struct Case {
        std::int32_t fps;
        const char* resolution;
        bool green;
    };
    // Green needs a frame rate above zero and a resolution other than "0x0" or "--". An empty
    // resolution does not stop it, as the row with 1 fps shows.
    const Case cases[] = {
        {30, "1920x1080", true}, {30, "0x0", false}, {30, "--", false},
        {0, "1920x1080", false}, {1, "", true},
    };
    for (const Case& c : cases) {
        BasicStatus next;
        next.fps = c.fps;
        next.resolution = c.resolution;
        report(next);
        bar.update();
        EXPECT_EQ(shown(bar.green()), c.green) << c.resolution;
        EXPECT_EQ(shown(bar.red()), !c.green) << c.resolution;
    }
}

TEST_F(StatusBarTest, TheTimeFollowsTheFormatWithinThreeSeconds) {
    KVStore::instance().set("time_format", "24h");
    bar.update();
    EXPECT_EQ(std::string(lv_label_get_text(bar.time())), time_text(true));  // read at the first update

    KVStore::instance().set("time_format", "12h");
    // The format is kept between reads: 2 s after the first update the old one still shows, and at
    // 3 s the new one is read.
    now += 2s;
    bar.update();
    EXPECT_EQ(std::string(lv_label_get_text(bar.time())), time_text(true));
    now += 1s;
    bar.update();
    EXPECT_EQ(std::string(lv_label_get_text(bar.time())), time_text(false));
}

TEST_F(StatusBarTest, AHiddenWindowKeepsItsBarButStillReportsTheLinks) {
    bar.update();
    ASSERT_FALSE(shown(bar.wifi()));
    lv_obj_add_flag(window, LV_OBJ_FLAG_HIDDEN);
    BasicStatus next;
    next.has_wlan_ip = true;
    next.fps = 30;
    next.resolution = "1280x720";
    report(next);
    bar.update();
    // The icon's own flag is tested, so hiding the window does not make this pass by itself: the
    // update left the widgets alone, while the link below did reach the UI state.
    EXPECT_FALSE(shown(bar.wifi()));
    EXPECT_TRUE(shown(bar.red()));
    EXPECT_EQ(links()["wifi"], true);
}

TEST_F(StatusBarTest, LaysOutIconsLeftAndTimeBeforeTheDotRight) {
    BasicStatus next;
    next.has_eth_ip = next.has_wlan_ip = next.usb_configured = next.hdmi_signal = true;
    next.fps = 30;
    next.resolution = "1920x1080";
    report(next);
    bar.update();
    // Coordinates are valid only after the layout has run, which LVGL otherwise puts off until the
    // next refresh.
    lv_obj_update_layout(lv_screen_active());
    lv_obj_t* left = lv_obj_get_parent(bar.wifi());
    lv_obj_t* right = lv_obj_get_parent(bar.time());
    EXPECT_EQ(lv_obj_get_width(left), 155);
    EXPECT_EQ(lv_obj_get_width(right), 125);
    lv_area_t area, bar_area;
    lv_obj_get_coords(left, &area);
    lv_obj_get_coords(lv_obj_get_parent(left), &bar_area);
    EXPECT_EQ(area.x1, bar_area.x1 + 10);
    EXPECT_EQ(lv_area_get_height(&bar_area), 34);
    lv_area_t wifi, eth, dot, time;
    lv_obj_get_coords(bar.wifi(), &wifi);
    lv_obj_get_coords(bar.eth(), &eth);
    // x2 is the last pixel inside an area, so the +1 goes to the first free pixel and 13 is the
    // gap; the time and the dot are measured the same way with a gap of 8.
    EXPECT_EQ(eth.x1, wifi.x2 + 1 + 13);
    lv_obj_get_coords(bar.green(), &dot);
    lv_obj_get_coords(bar.time(), &time);
    lv_obj_get_coords(right, &area);
    EXPECT_EQ(dot.x2, area.x2);
    EXPECT_EQ(time.x2 + 1 + 8, dot.x1);
}

}  // namespace
