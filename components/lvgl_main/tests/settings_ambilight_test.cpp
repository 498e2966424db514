/*
 * Drives the Settings window's "al" page with simulated key, touch and slider input, and checks
 * that the widgets, the key-value store and the strip.* values of the config file agree. Store and
 * file values have to be in place before build(), because the page takes its starting state from
 * them; open_page() follows where a test needs the page shown for input. The tables are mostly
 * chains: a row starts from the state the row before it left, so rows cannot be reordered or
 * removed alone. With the strip off the two count cards are visible, with it on the brightness
 * card is, and this decides which controls a test can reach.
 */
#include "device_pages_fixture.h"
#include "led_strip/brightness_level.h"

namespace settings_test {
namespace {

// Widgets are addressed by their index in the page's list: 3 and 5 are the count cards, 4 and 6
// their labels, 7 to 10 the count buttons, 11 the brightness card, 12 the switch card, 13 the
// slider and 14 the switch. A widget added in the middle of that list shifts these numbers in all
// the tests below.
class AmbilightPage : public DevicePages {
  protected:
    // Meant for the count buttons 7 to 10, each of which sits in a 65 pixel wide holder of its
    // own.
    lv_obj_t* holder_of(std::size_t button) { return lv_obj_get_parent(widgets("al")[button]); }
    lv_obj_t* slider() { return widgets("al")[13]; }
    // The brightness card's "-" and "+", the last two members of the page's group.
    lv_obj_t* brightness_minus() { return lv_group_get_obj_by_index(page_group("al"), 6); }
    // The brightness buttons are reached through the focus group because the widget list does not
    // hold them.
    lv_obj_t* brightness_plus() { return lv_group_get_obj_by_index(page_group("al"), 7); }
    // Builds the window and lets the page's 33 ms timers run.
    void build() {
        open();
        // A step is 41 ms by default, longer than the timers' 33 ms period, so they come due in
        // each of the two steps.
        steps(2);
    }
};

TEST_F(AmbilightPage, WidgetListAndFocusGroup) {
    build();
    const auto& w = widgets("al");
    ASSERT_EQ(w.size(), 15U);
    for (std::size_t card : {3U, 5U, 11U}) {
        EXPECT_EQ(lv_obj_get_width(w[card]), 280) << card;
        EXPECT_EQ(lv_obj_get_parent(w[card]), lv_obj_get_parent(w[12])) << "cards of one row";
    }
    for (std::size_t label : {4U, 6U}) EXPECT_TRUE(is(w[label], lv_label_class)) << label;
    EXPECT_EQ(lv_obj_get_parent(lv_obj_get_parent(w[4])), w[3]) << "the count sits in its box";
    EXPECT_EQ(lv_obj_get_parent(lv_obj_get_parent(w[6])), w[5]);
    // Buttons 7 and 8 belong to card 3, 9 and 10 to card 5; the odd index is the minus of its
    // pair.
    for (std::size_t button = 7; button <= 10; ++button) {
        SCOPED_TRACE(button);
        EXPECT_EQ(lv_obj_get_parent(holder_of(button)), w[button <= 8 ? 3 : 5]);
        EXPECT_EQ(lv_obj_get_width(holder_of(button)), 65);
        EXPECT_STREQ(lv_label_get_text(lv_obj_get_child(w[button], 0)), button % 2 == 1 ? "-" : "+");
    }
    EXPECT_TRUE(is(w[13], lv_slider_class));
    EXPECT_EQ(lv_obj_get_parent(w[13]), w[11]);
    EXPECT_TRUE(is(w[14], lv_switch_class));
    EXPECT_EQ(lv_obj_get_parent(w[14]), w[12]);
    EXPECT_EQ(window->page("al")->state, 0) << "not polled";

    lv_group_t* g = page_group("al");
    ASSERT_EQ(lv_group_get_obj_count(g), 8U);
    // Focus order: the back button, the four count buttons, the switch card, then the two
    // brightness buttons. The card takes the focus, not the switch inside it.
    const lv_obj_t* members[] = {w[2], w[7], w[8], w[9], w[10], w[12]};
    for (uint32_t i = 0; i < 6; ++i) EXPECT_EQ(lv_group_get_obj_by_index(g, i), members[i]) << i;
    EXPECT_EQ(lv_obj_get_parent(brightness_minus()), w[11]);
    EXPECT_EQ(lv_obj_get_parent(brightness_plus()), w[11]);
}

// The store starts at the two limits, 99 and 1, while the file holds 5 and 3. Building does not
// bring the file's counts in step, so the file shows exactly which clicks saved something.
TEST_F(AmbilightPage, CountButtonsStepWithinOneToNinetyNine) {
    KVStore::instance().set("led_strip_hor_num", "99");
    KVStore::instance().set("led_strip_ver_num", "1");
    build();
    const auto& w = widgets("al");
    EXPECT_EQ(text(w[4]), "99");
    EXPECT_EQ(text(w[6]), "1");
    open_page("al");
    enum How { key, touch_label, touch_holder };
    // Each row gives the store and file values after its click. The first two clicks hit a limit
    // and save nothing, so the file keeps 5 and 3. "horizontal minus" then goes from 99 to 98 and
    // writes only strip.hor; strip.ver stays 3 until "vertical plus" writes 2.
    const struct {
        const char* what;
        std::size_t button;
        How how;
        const char* hor;
        const char* ver;
        int file_hor;
        int file_ver;
    } cases[] = {
        {"horizontal plus at 99", 8, key, "99", "1", 5, 3},
        {"vertical minus at 1", 9, touch_label, "99", "1", 5, 3},
        {"horizontal minus", 7, touch_label, "98", "1", 98, 3},
        {"horizontal plus", 8, touch_holder, "99", "1", 99, 3},
        {"vertical plus", 10, key, "99", "2", 99, 2},
        {"vertical minus", 9, touch_holder, "99", "1", 99, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        switch (c.how) {
            case key:
                key_click_on(w[c.button]);
                break;
            case touch_label:
                // The touch lands on the label inside the button and still has to count as a click
                // on the button.
                touch_shown(lv_obj_get_child(w[c.button], 0));
                break;
            case touch_holder: {
                // Scrolling and layout come before the coordinates are read, otherwise the touch
                // would go to where the holder was before.
                lv_obj_scroll_to_view_recursive(holder_of(c.button), LV_ANIM_OFF);
                lv_obj_update_layout(holder_of(c.button));
                lv_area_t area;
                lv_obj_get_coords(holder_of(c.button), &area);
                // Two pixels inside the holder's corner, away from the label in the button's
                // middle, so the holder's own area is tested. The step between down and up lets
                // LVGL read the pressed state; without it the release would hide the press.
                rig.touch_down(area.x1 + 2, area.y1 + 2);
                step();
                rig.touch_up();
                step();
                break;
            }
        }
        EXPECT_EQ(lv_group_get_focused(page_group("al")), w[c.button]) << "the clicked side's button";
        EXPECT_EQ(stored("led_strip_hor_num"), c.hor);
        EXPECT_EQ(stored("led_strip_ver_num"), c.ver);
        EXPECT_EQ(text(w[4]), c.hor);
        EXPECT_EQ(text(w[6]), c.ver);
        EXPECT_EQ(saved<int>("strip.hor"), c.file_hor);
        EXPECT_EQ(saved<int>("strip.ver"), c.file_ver);
    }
    rig.write_png("settings_ambilight");
}

// One count is missing and the other is not a number. Both are shown as 1, and plus counts on from
// that 1, so the first value stored is 2. Minus is already at the lower limit and leaves store and
// file as they were, even the text "many".
TEST_F(AmbilightPage, MissingCountsShowOneAndCountFromOne) {
    KVStore::instance().set("led_strip_ver_num", "many");
    build();
    const auto& w = widgets("al");
    EXPECT_EQ(text(w[4]), "1");
    EXPECT_EQ(text(w[6]), "1");
    open_page("al");
    key_click_on(w[7]);
    EXPECT_EQ(stored("led_strip_hor_num"), std::nullopt) << "minus stores nothing";
    EXPECT_EQ(saved<int>("strip.hor"), 5);
    key_click_on(w[8]);
    EXPECT_EQ(stored("led_strip_hor_num"), "2");
    EXPECT_EQ(saved<int>("strip.hor"), 2);
    key_click_on(w[9]);
    EXPECT_EQ(stored("led_strip_ver_num"), "many") << "an unreadable count is not stepped down";
    key_click_on(w[10]);
    EXPECT_EQ(stored("led_strip_ver_num"), "2");
    EXPECT_EQ(saved<int>("strip.ver"), 2);
}

// The slider starts at the smallest level of the LED brightness, and strip.value gets that level, unless
// it holds another level of the same brightness: the user's own, which a start keeps.
TEST_F(AmbilightPage, StartBrightnessComesFromTheLedBrightnessAndIsSavedAsItsLevel) {
    // Several levels can share one brightness: 49 and 50 both give 49, so a file holding 50 keeps
    // it while the slider shows 49. A missing or unreadable brightness becomes 68, whose smallest
    // level is 91. Numbers out of range go to the end level instead: "10" becomes level 8 with
    // brightness 30, and "90" becomes level 92 with brightness 68, not 91.
    const struct {
        std::optional<int> file_level;
        const char* stored;
        int level;
        int brightness;
        int saved_level;
    } cases[] = {
        {std::nullopt, "49", 49, 49, 49}, {49, "49", 49, 49, 49},         {50, "49", 49, 49, 50},
        {100, nullptr, 91, 68, 91},       {50, "bright", 91, 68, 91},     {50, "10", 8, 30, 8},
        {50, "90", 92, 68, 92},           {std::nullopt, "30", 8, 30, 8}, {92, "68", 91, 68, 92},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.stored ? c.stored : "missing") + " with strip.value " +
                     (c.file_level ? std::to_string(*c.file_level) : "missing"));
        // Without a level the file still gets a [strip] section, so the missing value is tested
        // apart from a missing section.
        test_support::write_file(config, c.file_level
                                             ? "[strip]\nvalue = " + std::to_string(*c.file_level) + "\n"
                                             : std::string("[strip]\nstate = false\n"));
        tools::TomlFileParser::set_path(config.string());
        // Clears what the row before stored, so that a null brightness is really missing. The
        // reset also drops need_exit, which SetUp() had set, so it is set again.
        KVStore::instance().reset();
        KVStore::instance().set_bool("need_exit", false);
        if (c.stored) KVStore::instance().set("led_strip_brightness", c.stored);
        build();
        EXPECT_EQ(lv_slider_get_value(slider()), c.level);
        EXPECT_EQ(KVStore::instance().get_int("led_strip_brightness"), c.brightness);
        EXPECT_EQ(saved<int>("strip.value"), c.saved_level);
    }
}

// A level beyond 8 ... 92 is put back to the nearest one and stored, so the strip has the brightness the
// slider shows.
TEST_F(AmbilightPage, BrightnessButtonsAndSliderStayWithinTheLevels) {
    // The brightness card is hidden while the strip is off, and hidden buttons could be neither
    // focused nor touched.
    KVStore::instance().set("led_strip_on", "true");
    KVStore::instance().set_int("led_strip_brightness", al_level_to_brightness(12));
    build();
    ASSERT_EQ(lv_slider_get_value(slider()), 12);
    open_page("al");
    // The buttons move by 10 and stop at the ends: 12 - 10 = 2 becomes 8, 8 + 10 is 18, and 85 +
    // 10 = 95 becomes 92. A slider position is held to the same range, so 5 becomes 8. Each row
    // starts at the level of the row before.
    const struct {
        const char* what;
        std::function<void()> act;
        int level;
    } cases[] = {
        {"minus at 12", [&] { key_click_on(brightness_minus()); }, 8},
        {"minus at 8", [&] { touch_shown(brightness_minus()); }, 8},
        {"plus at 8", [&] { key_click_on(brightness_plus()); }, 18},
        {"slider to 85", [&] { slide_to(slider(), 85); }, 85},
        {"plus at 85", [&] { key_click_on(brightness_plus()); }, 92},
        {"plus at 92", [&] { touch_shown(brightness_plus()); }, 92},
        {"slider to 49", [&] { slide_to(slider(), 49); }, 49},
        {"slider to 5", [&] { slide_to(slider(), 5); }, 8},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        c.act();
        EXPECT_EQ(lv_slider_get_value(slider()), c.level);
        // The store holds the brightness and the file the level, so the two are compared in
        // different units.
        EXPECT_EQ(KVStore::instance().get_int("led_strip_brightness"), al_level_to_brightness(c.level));
        EXPECT_EQ(saved<int>("strip.value"), c.level);
    }
    rig.write_png("settings_ambilight_on");
}

// The file is brought in step with the stored state; one that already holds it is not rewritten.
TEST_F(AmbilightPage, EveryBuildShowsAndWritesTheStoredSwitchState) {
    // "true" comes twice so that the second build finds a file that already holds the state. Text
    // other than "true", such as "yes", counts as off and is stored back as "false".
    const struct {
        const char* stored;
        bool on;
    } cases[] = {{nullptr, false}, {"true", true}, {"true", true}, {"false", false}, {"yes", false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.stored ? c.stored : "missing");
        KVStore::instance().reset();
        KVStore::instance().set_bool("need_exit", false);
        if (c.stored) KVStore::instance().set("led_strip_on", c.stored);
        // Read before open(), since building the window may already change the file.
        const bool held = saved<bool>("strip.state") == c.on;
        open();
        // This copy is taken before any tick, so a later difference can only come from the steps
        // below.
        const std::string built = test_support::read_file(config);
        const auto& w = widgets("al");
        EXPECT_EQ(has(w[14], LV_STATE_CHECKED), c.on);
        EXPECT_EQ(stored("al_need_redraw"), std::nullopt) << "before the page's timer";
        steps(2);
        EXPECT_EQ(stored("led_strip_on"), c.on ? "true" : "false");
        EXPECT_EQ(saved<bool>("strip.state"), c.on);
        if (held) {
            EXPECT_EQ(test_support::read_file(config), built) << "the page's timer rewrote the file";
        }
        EXPECT_EQ(stored("al_need_redraw"), "true");
        // An update of the strip is requested only when it is on; for an off state the key stays
        // missing.
        EXPECT_EQ(stored("led_strip_need_update"), c.on ? std::optional<std::string>("true") : std::nullopt);
        EXPECT_EQ(hidden(w[3]), c.on);
        EXPECT_EQ(hidden(w[5]), c.on);
        EXPECT_EQ(hidden(w[11]), !c.on);
    }
}

TEST_F(AmbilightPage, SwitchOnShowsTheBrightnessAndTheFocusSkipsTheHiddenCounts) {
    build();
    open_page("al");
    const auto& w = widgets("al");
    EXPECT_EQ(stored("al_need_redraw"), "false") << "the shown page's refresh took it";
    key_click_on(w[12]);
    EXPECT_TRUE(has(w[14], LV_STATE_CHECKED));
    EXPECT_TRUE(hidden(w[3]));
    EXPECT_TRUE(hidden(w[5]));
    EXPECT_FALSE(hidden(w[11]));
    EXPECT_EQ(stored("led_strip_on"), "true");
    EXPECT_EQ(stored("led_strip_need_update"), "true");
    EXPECT_EQ(saved<bool>("strip.state"), true);
    // The click only sets the flag; the page's refresh in the next tick acts on it and clears it.
    EXPECT_EQ(stored("al_need_redraw"), "true");
    step();
    EXPECT_EQ(stored("al_need_redraw"), "false") << "the next tick scrolled the switch card into view";

    // From the back button one detent would reach the first count button, but all four are hidden
    // now, so the focus must land on the switch card.
    lv_group_focus_obj(w[2]);
    turn(1);
    EXPECT_EQ(lv_group_get_focused(page_group("al")), w[12]) << "past the four hidden count buttons";
    turn(1);
    EXPECT_EQ(lv_group_get_focused(page_group("al")), brightness_minus());

    // This touch hits the switch itself, where the key click above went to its card; both ways
    // must change the state once.
    touch_shown(w[14]);
    EXPECT_FALSE(has(w[14], LV_STATE_CHECKED));
    EXPECT_EQ(stored("led_strip_on"), "false");
    EXPECT_EQ(saved<bool>("strip.state"), false);
    EXPECT_FALSE(hidden(w[3]));
    EXPECT_TRUE(hidden(w[11]));
}

// The long press travels from the buttons to the window; the click LVGL sends on its release does nothing.
TEST_F(AmbilightPage, LongPressOnAButtonLeavesTheWindowAndChangesNothing) {
    KVStore::instance().set("led_strip_hor_num", "5");
    // Button 0 stands for the brightness plus, which has no index in the widget list. strip_on
    // makes the card with the tested button visible.
    const struct {
        const char* what;
        bool strip_on;
        std::size_t button;
    } cases[] = {{"count plus", false, 8}, {"brightness plus", true, 0}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        KVStore::instance().set_bool("led_strip_on", c.strip_on);
        build();
        open_page("al");
        // Taken before the press; a click that got through would raise the level by 10, or the
        // count from 5 to 6.
        const int level = lv_slider_get_value(slider());
        lv_group_focus_obj(c.button ? widgets("al")[c.button] : brightness_plus());
        rig.key_long_press();
        EXPECT_EQ(step(), WindowStatus::leave);
        EXPECT_EQ(stored("led_strip_hor_num"), "5");
        EXPECT_EQ(lv_slider_get_value(slider()), level);
    }
}

TEST_F(AmbilightPage, RefreshFollowsTheStoreEveryTick) {
    build();
    open_page("al");
    const auto& w = widgets("al");
    KVStore& store = KVStore::instance();
    // Written straight to the store, without input, so only the tick can carry the values to the
    // widgets.
    store.set("led_strip_on", "true");
    store.set_int("led_strip_hor_num", 12);
    store.set_int("led_strip_ver_num", 7);
    step();
    EXPECT_TRUE(has(w[14], LV_STATE_CHECKED));
    EXPECT_EQ(text(w[4]), "12");
    EXPECT_EQ(text(w[6]), "7");
    store.set("led_strip_on", "false");
    // Here the refresh differs from the build: an unreadable count is shown as 1 when the page is
    // built but as 0 once it is refreshed.
    store.set("led_strip_hor_num", "?");
    step();
    EXPECT_FALSE(has(w[14], LV_STATE_CHECKED));
    EXPECT_EQ(text(w[4]), "0") << "the refresh shows an unreadable count as 0";
    store.set_bool("al_need_redraw", true);
    step();
    EXPECT_EQ(stored("al_need_redraw"), "false");
}

}  // namespace
}  // namespace settings_test
