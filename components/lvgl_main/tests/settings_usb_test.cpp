/*
 * Checks the USB settings page against four fake devices. Control goes two ways: a click on a card
 * calls enable or disable on its device, while the once-a-second update copies the devices' state
 * into the switches and calls nothing. A marker file under the test root makes the page show a
 * message in place of the cards. The fixture opens the window in SetUp(), so tests change the
 * fakes afterwards and let a second pass before they look.
 */
#include <filesystem>

#include "device_pages_fixture.h"

namespace settings_test {
namespace {

using Calls = std::vector<std::string>;

class UsbPage : public DevicePages {
  protected:
    void SetUp() override {
        DevicePages::SetUp();
        open();
    }
    lv_obj_t* card_of(std::size_t index) { return lv_obj_get_parent(widgets("usb")[index]); }
    // The order is HID, U-disk, panel, NCM; the call tables below list their columns the same way.
    std::vector<Calls> all_calls() {
        return {usb_hid.calls(), usb_udisk.calls(), usb_panel.calls(), usb_ncm.calls()};
    }
    const std::filesystem::path marker = test_support::in_root("/dev/shm/tmp/hid_only");
};

TEST_F(UsbPage, WidgetListAndFocusGroup) {
    const auto& w = widgets("usb");
    ASSERT_EQ(w.size(), 9U);
    for (std::size_t i = 3; i <= 6; ++i) {
        SCOPED_TRACE(i);
        EXPECT_TRUE(is(w[i], lv_switch_class));
        EXPECT_FALSE(has(w[i], LV_STATE_CHECKED));
        EXPECT_EQ(lv_obj_get_parent(card_of(i)), w[7]) << "the cards lie in the card row";
    }
    EXPECT_TRUE(hidden(card_of(3))) << "HID is always on";
    EXPECT_TRUE(hidden(card_of(4))) << "U-disk is always off";
    EXPECT_FALSE(hidden(card_of(5)));
    EXPECT_FALSE(hidden(card_of(6)));
    EXPECT_FALSE(hidden(w[7]));
    EXPECT_TRUE(hidden(w[8]));
    EXPECT_STREQ(lv_label_get_text(lv_obj_get_child(w[8], 0)), "HID-only mode is currently active");
    lv_group_t* g = page_group("usb");
    ASSERT_EQ(lv_group_get_obj_count(g), 5U);
    EXPECT_EQ(lv_group_get_obj_by_index(g, 0), w[2]);
    for (uint32_t i = 1; i < 5; ++i) EXPECT_EQ(lv_group_get_obj_by_index(g, i), card_of(i + 2));
}

TEST_F(UsbPage, CardClicksSwitchTheirOwnFunctionOnce) {
    open_page("usb");
    // Calls accumulate over the rows, so each row holds the whole history. A click that reached
    // the device twice, or reached another device, would show up as an extra entry.
    const struct {
        const char* what;
        std::size_t card;
        bool by_touch;
        std::vector<Calls> calls;
    } cases[] = {
        {"panel by key", 5, false, {{}, {}, {"enable"}, {}}},
        {"panel again by touch", 5, true, {{}, {}, {"enable", "disable"}, {}}},
        {"ncm by touch", 6, true, {{}, {}, {"enable", "disable"}, {"enable"}}},
        {"ncm again by key", 6, false, {{}, {}, {"enable", "disable"}, {"enable", "disable"}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        if (c.by_touch) {
            touch_shown(card_of(c.card));
        } else {
            key_click_on(card_of(c.card));
        }
        EXPECT_EQ(all_calls(), c.calls);
    }
}

TEST_F(UsbPage, UpdateShowsTheDevicesWithoutCallingThem) {
    open_page("usb");
    next_second();
    const auto& w = widgets("usb");
    // Only the fake changes here, with no click, so a switch that follows it can have got its
    // state from the update alone.
    usb_panel.set_enabled(true);
    next_second();
    EXPECT_FALSE(has(w[3], LV_STATE_CHECKED)) << "the fake HID is off";
    EXPECT_TRUE(has(w[5], LV_STATE_CHECKED));
    usb_hid.set_enabled(true);
    next_second();
    EXPECT_TRUE(has(w[3], LV_STATE_CHECKED));
    EXPECT_FALSE(has(w[4], LV_STATE_CHECKED));
    EXPECT_TRUE(has(w[5], LV_STATE_CHECKED));
    EXPECT_FALSE(has(w[6], LV_STATE_CHECKED));
    usb_panel.set_enabled(false);
    usb_ncm.set_enabled(true);
    next_second();
    EXPECT_FALSE(has(w[5], LV_STATE_CHECKED));
    EXPECT_TRUE(has(w[6], LV_STATE_CHECKED));
    EXPECT_EQ(all_calls(), std::vector<Calls>(4)) << "a programmatic CHECKED calls no device";
    rig.write_png("settings_usb");
}

TEST_F(UsbPage, HidOnlyMarkerSwapsTheCardsForTheMessageWithinASecond) {
    open_page("usb");
    next_second();
    const auto& w = widgets("usb");
    // The panel is switched on with no update before the marker appears. Its switch stays
    // unchecked as long as the message shows and catches up after the marker is removed, so the
    // update skips the switches in HID-only mode.
    usb_panel.set_enabled(true);
    test_support::write_file(marker, "");
    // The cap of 30 ends the loop if the cards never hide. The limit allows one tick over a
    // second: 25 ticks are 1025 ms and pass, 26 are 1066 ms and fail.
    int ticks = 0;
    while (!hidden(w[7]) && ticks < 30) {
        step();
        ++ticks;
    }
    EXPECT_LE(ticks * 41, 1000 + 41);
    EXPECT_TRUE(hidden(w[7]));
    EXPECT_FALSE(hidden(w[8]));
    EXPECT_FALSE(has(w[5], LV_STATE_CHECKED)) << "the switches keep their last state";
    rig.write_png("settings_usb_hid_only");

    std::filesystem::remove(marker);
    next_second();
    EXPECT_FALSE(hidden(w[7]));
    EXPECT_TRUE(hidden(w[8]));
    EXPECT_TRUE(has(w[5], LV_STATE_CHECKED));
}

TEST_F(UsbPage, NavButtonIsCheckedWhileThePanelDisplayOrNcmIsOn) {
    // The state is 1 if either device is on, and the last row checks that it returns to 0.
    const struct {
        bool panel, ncm;
        uint8_t state;
    } cases[] = {{false, false, 0}, {true, false, 1}, {false, true, 1}, {true, true, 1}, {false, false, 0}};
    for (const auto& c : cases) {
        usb_panel.set_enabled(c.panel);
        usb_ncm.set_enabled(c.ncm);
        next_second();
        EXPECT_EQ(window->page("usb")->state, c.state) << c.panel << c.ncm;
    }
}

}  // namespace
}  // namespace settings_test
