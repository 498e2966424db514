/*
 * Checks the "hdmi" page's two switch cards, each bound to a fake device, and its navigation
 * button. A click changes the switch at once and calls the device; a second later the page reads
 * the device again and shows its real state, whatever the click showed.
 */
#include "device_pages_fixture.h"

namespace settings_test {
namespace {

using Calls = std::vector<std::string>;

class HdmiPage : public DevicePages {
  protected:
    void SetUp() override {
        DevicePages::SetUp();
        open();
    }
    // For the switches 3 and 4, whose parents are the cards that take the focus and the clicks.
    lv_obj_t* card_of(std::size_t index) { return lv_obj_get_parent(widgets("hdmi")[index]); }
};

TEST_F(HdmiPage, WidgetListAndFocusGroup) {
    const auto& w = widgets("hdmi");
    ASSERT_EQ(w.size(), 5U);
    EXPECT_TRUE(is(w[3], lv_switch_class));
    EXPECT_TRUE(is(w[4], lv_switch_class));
    lv_group_t* g = page_group("hdmi");
    ASSERT_EQ(lv_group_get_obj_count(g), 3U);
    EXPECT_EQ(lv_group_get_obj_by_index(g, 0), w[2]);
    EXPECT_EQ(lv_group_get_obj_by_index(g, 1), card_of(3));
    EXPECT_EQ(lv_group_get_obj_by_index(g, 2), card_of(4));
}

TEST_F(HdmiPage, EachCardSwitchesOnlyItsOwnDeviceAndTheUpdateFollowsTheDevice) {
    hdmi_in.set_enabled(true);
    open_page("hdmi");
    next_second();
    const auto& w = widgets("hdmi");
    EXPECT_TRUE(has(w[3], LV_STATE_CHECKED));
    EXPECT_FALSE(has(w[4], LV_STATE_CHECKED));
    EXPECT_EQ(hdmi_in.calls(), Calls{}) << "a programmatic CHECKED calls nothing";

    key_click_on(card_of(3));
    // The fake records the call but stays enabled, so the next update checks the switch again
    // until set_enabled(false) below.
    EXPECT_EQ(hdmi_in.calls(), Calls{"disable"});
    EXPECT_EQ(hdmi_loopout.calls(), Calls{});
    EXPECT_FALSE(has(w[3], LV_STATE_CHECKED)) << "the click toggles at once";
    next_second();
    EXPECT_TRUE(has(w[3], LV_STATE_CHECKED)) << "the device has not taken the change yet";
    hdmi_in.set_enabled(false);
    next_second();
    EXPECT_FALSE(has(w[3], LV_STATE_CHECKED));

    touch_shown(card_of(4));
    EXPECT_EQ(hdmi_loopout.calls(), Calls{"enable"});
    // The earlier "disable" is still the only entry, which shows that the second card did not
    // reach the first device.
    EXPECT_EQ(hdmi_in.calls(), Calls{"disable"});
    hdmi_loopout.set_enabled(true);
    next_second();
    EXPECT_TRUE(has(w[4], LV_STATE_CHECKED));
    EXPECT_FALSE(has(w[3], LV_STATE_CHECKED));
    rig.write_png("settings_hdmi");
}

TEST_F(HdmiPage, NavButtonFollowsTheSignalFlag) {
    // The page is not opened here: the button is updated from the status alone, and a missing flag
    // gives 0 like false.
    const std::optional<bool> flags[] = {true, false, std::nullopt, true};
    for (const auto& flag : flags) {
        {
            std::unique_lock lock(status.lock);
            status.status.hdmi_signal = flag;
        }
        next_second();
        EXPECT_EQ(window->page("hdmi")->state, flag.value_or(false) ? 1 : 0);
    }
}

}  // namespace
}  // namespace settings_test
