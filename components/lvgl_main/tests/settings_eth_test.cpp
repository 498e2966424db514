/*
 * Checks the "eth" page and its navigation button against the shared status: the address label is
 * updated only while the page is shown and at most once a second, while the button's state follows
 * the address flag even with the page closed.
 */
#include "device_pages_fixture.h"

namespace settings_test {
namespace {

TEST_F(DevicePages, EthernetPageShowsTheAddressOnceASecondWhileShown) {
    open();
    const auto& w = widgets("eth");
    ASSERT_EQ(w.size(), 4U);
    EXPECT_TRUE(is(w[0], lv_image_class));
    EXPECT_TRUE(is(w[2], lv_obj_class));
    EXPECT_EQ(lv_obj_get_parent(w[0]), w[2]);
    EXPECT_EQ(lv_obj_get_parent(w[1]), w[2]);
    ASSERT_TRUE(is(w[3], lv_label_class));
    EXPECT_EQ(lv_group_get_obj_count(page_group("eth")), 1U);
    EXPECT_EQ(lv_group_get_obj_by_index(page_group("eth"), 0), w[2]);

    next_second();
    EXPECT_EQ(text(w[3]), "") << "a hidden page is not updated";
    open_page("eth");
    EXPECT_TRUE(window->page_area_shown());
    EXPECT_EQ(text(w[3]), "");
    next_second();
    EXPECT_EQ(text(w[3]), "10.0.0.2");
    {
        // The lock is held only for the write and released before the step, so that the page can
        // read the status.
        std::unique_lock lock(status.lock);
        status.status.eth_ip = "192.168.7.40";
    }
    step();
    EXPECT_EQ(text(w[3]), "10.0.0.2") << "at most once a second";
    next_second();
    EXPECT_EQ(text(w[3]), "192.168.7.40");
    rig.write_png("settings_eth");
}

TEST_F(DevicePages, EthernetNavButtonFollowsTheAddressFlag) {
    open();
    next_second();
    EXPECT_EQ(window->page("eth")->state, 1);
    // The state starts at 1, so each of the first and last flags is a real change; a flag without
    // a value counts as no address and keeps 0.
    const std::optional<bool> flags[] = {false, std::nullopt, true};
    for (const auto& flag : flags) {
        {
            std::unique_lock lock(status.lock);
            status.status.has_eth_ip = flag;
        }
        next_second();
        EXPECT_EQ(window->page("eth")->state, flag.value_or(false) ? 1 : 0);
    }
}

}  // namespace
}  // namespace settings_test
