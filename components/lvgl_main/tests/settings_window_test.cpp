#include "lvgl_main/windows/settings/lvgl_window_settings.h"

#include "settings_fixture.h"

namespace settings_test {
namespace {

TEST_F(SettingsWindow, BuildsEveryPageAndShowsTheNavList) {
    open();
    EXPECT_TRUE(window->is_created());
    EXPECT_TRUE(window->nav_list_shown());
    EXPECT_FALSE(window->page_area_shown());
    EXPECT_EQ(window->nav_button("ts"), nullptr);
    for (const char* entry : {"ssh", "mdns", "help", "user"}) {
        SCOPED_TRACE(entry);
        ASSERT_NE(window->nav_button(entry), nullptr);
        ASSERT_NE(window->page(entry), nullptr);
    }
    EXPECT_TRUE(window->page("ssh")->views.empty());
    EXPECT_EQ(window->page("help")->views.front().widgets.size(), 5U);
    EXPECT_EQ(step(), WindowStatus::stay);
}

}  // namespace
}  // namespace settings_test
