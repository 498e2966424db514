/*
 * Checks the nav buttons that act on a service directly instead of opening a page, and the rules
 * for which events bubble up from the settings widgets. A click calls enable or disable on a fake
 * device, chosen by the state the window last polled, so a test changes the fake, lets the poll
 * run and only then clicks.
 */
#include "settings_fixture.h"

namespace settings_test {
namespace {

// The click of a nav button through the rotary key, with the poll's second passed first.
class ServiceEntries : public SettingsWindow {
  protected:
    // The key acts on the focused object, so the button needs the focus first.
    void click(const char* entry) {
        lv_group_focus_obj(window->nav_button(entry));
        key_click();
    }
};

TEST_F(ServiceEntries, AreButtonsWithoutAPage) {
    open();
    for (const char* entry : {"ssh", "mdns"}) {
        SCOPED_TRACE(entry);
        ASSERT_NE(window->page(entry), nullptr);
        EXPECT_TRUE(window->page(entry)->views.empty());
        click(entry);
        EXPECT_TRUE(window->nav_list_shown());
    }
}

// The click itself does not update the shown state; the poll does. That is why a click made too
// early sends "disable" twice: the state is still 1. The calls pile up in the fake, so each check
// lists the full history.
TEST_F(ServiceEntries, AClickSwitchesTheServiceByItsPolledState) {
    const struct {
        const char* entry;
        FakeDevice* device;
    } entries[] = {{"ssh", &ssh}, {"mdns", &mdns}};
    open();
    for (const auto& entry : entries) {
        SCOPED_TRACE(entry.entry);
        lv_obj_t* nav = window->nav_button(entry.entry);
        // State 0: enable.
        steps(30);
        EXPECT_EQ(window->page(entry.entry)->state, 0);
        EXPECT_FALSE(has(nav, LV_STATE_CHECKED));
        click(entry.entry);
        EXPECT_EQ(entry.device->calls(), std::vector<std::string>{"enable"});

        // Once a second the poll reads the service, and the button shows it running: disable.
        entry.device->set_enabled(true);
        steps(30);
        EXPECT_EQ(window->page(entry.entry)->state, 1);
        EXPECT_TRUE(has(nav, LV_STATE_CHECKED));
        click(entry.entry);
        EXPECT_EQ(entry.device->calls(), (std::vector<std::string>{"enable", "disable"}));

        // A second click before the next poll repeats the operation.
        click(entry.entry);
        EXPECT_EQ(entry.device->calls(), (std::vector<std::string>{"enable", "disable", "disable"}));
        entry.device->set_enabled(false);
        steps(30);
        EXPECT_FALSE(has(nav, LV_STATE_CHECKED));
    }
    EXPECT_TRUE(usb_hid.calls().empty());
}

TEST_F(ServiceEntries, TheClickThatEndsALongPressSwitchesNothing) {
    open();
    lv_group_focus_obj(window->nav_button("ssh"));
    rig.key_long_press();
    // An empty call list shows that the release after the long press was not taken as a click.
    EXPECT_EQ(step(), WindowStatus::leave);
    EXPECT_TRUE(ssh.calls().empty());
}

TEST(SettingsPolicy, BubblesClicksAndLongPressesOnly) {
    LvSettingsPolicy policy;
    EXPECT_FALSE(policy.should_bubble(LV_EVENT_PRESSED));
    EXPECT_FALSE(policy.should_bubble(LV_EVENT_RELEASED));
    EXPECT_FALSE(policy.should_bubble(LV_EVENT_FOCUSED));
    for (const int code :
         {LV_EVENT_SHORT_CLICKED, LV_EVENT_LONG_PRESSED, LV_EVENT_LONG_PRESSED_REPEAT, LV_EVENT_CLICKED}) {
        EXPECT_TRUE(policy.should_bubble(code)) << code;
    }
    LvWindowSettingsBtnEventBubblePolicy nav;
    // Bit n of the mask says whether code n bubbles. 0x1B2 has bits 1, 4, 5, 7 and 8 set, so those
    // five codes must give true and 0, 2, 3 and 6 false.
    for (int code = 0; code < 9; ++code)
        EXPECT_EQ(nav.should_bubble(code), ((0x1B2 >> code) & 1) != 0) << code;
    LvWindowSettingsEventBubblePolicy window;
    for (int code = 0; code < 9; ++code) EXPECT_EQ(window.should_bubble(code), code == LV_EVENT_LONG_PRESSED);
}

}  // namespace
}  // namespace settings_test
