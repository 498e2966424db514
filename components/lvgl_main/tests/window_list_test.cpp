/*
 * Exercises the window list, a row of thumbnails from which a window is picked, by feeding key,
 * encoder and touch input to a simulated screen and calling tick() by hand. The fixture builds
 * three fake windows with one-colour previews and hands the list a pointer to their entries, so
 * tests can change entries between pause() and resume(). Input devices start in another window's
 * group, as they would when the list is opened from a window. A pick shows as the leave code from
 * tick(), after which focus() names the chosen window.
 */
#include "lvgl_main/windows/switch/window_for_list_switch2.h"

#include <gtest/gtest.h>

#include "window_rig.h"

namespace {

using namespace std::chrono_literals;

// A plain picture of one colour standing for a window's preview or one of its animation frames.
struct Picture {
    // RGB565 takes two bytes per pixel, so a row of 320 has a stride of 640 and the whole picture
    // is 320 * 172 * 2 = 110080 bytes. The descriptor points into this object's own pixels: a copy
    // would still refer to the original's buffer.
    explicit Picture(uint16_t colour) : pixels(320 * 172, colour) {
        dsc.header.magic = LV_IMAGE_HEADER_MAGIC;
        dsc.header.cf = LV_COLOR_FORMAT_RGB565;
        dsc.header.w = 320;
        dsc.header.h = 172;
        dsc.header.stride = 640;
        dsc.data_size = static_cast<uint32_t>(pixels.size() * 2);
        dsc.data = reinterpret_cast<const uint8_t*>(pixels.data());
    }
    std::vector<uint16_t> pixels;
    lv_image_dsc_t dsc{};
};

// Passes on the address of the descriptor, so the picture has to outlive the preview.
WindowPreview preview_of(const Picture& picture) {
    return {WindowPreview::exit, static_cast<const lv_image_dsc_t*>(&picture.dsc)};
}

// A window with fixed entry and exit sequences.
class FakeWindow : public IWindow {
  public:
    void create() override {}
    void resume(const WindowPrevStatus&) override {}
    WindowStatus tick() override { return {}; }
    void pause() override {}
    void destroy() override {}
    bool is_created() override { return true; }
    WindowPreview preview() override { return {}; }
    // Returns pointers to the two sequences, so a test can fill them after the window has been
    // handed to the list. Left empty, they mean no animation.
    std::vector<WindowPreview> anims() override {
        return {{WindowPreview::entry, static_cast<const PictureSequence*>(&in)},
                {WindowPreview::exit, static_cast<const PictureSequence*>(&out)}};
    }
    PictureSequence in;
    PictureSequence out;
};

class WindowList : public ::testing::Test {
  protected:
    void SetUp() override {
        for (const char* name : {"WindowKvmOverrview", "WindowLivePreview", "WindowHostInfo"}) {
            auto window = std::make_shared<FakeWindow>();
            fakes.push_back(window);
            // entries.size() is read before the push, so the windows get previews 0, 1 and 2 in
            // turn, and fakes[i] belongs to entries[i].
            entries.push_back({name, window, preview_of(previews[entries.size()])});
        }
        list = std::make_unique<WindowForListSwitch2>(&entries, logger);
        // Created and paused at once, so that each test opens the list itself through resume().
        list->create();
        list->pause();
        // The window the list is opened from, holding the input devices until then.
        window_group = lv_group_create();
        lv_obj_t* window_object = lv_obj_create(lv_screen_active());
        lv_obj_remove_style_all(window_object);
        lv_group_add_obj(window_group, window_object);
        lv_indev_set_group(LvglInputManager::instance().keypad(), window_group);
        lv_indev_set_group(LvglInputManager::instance().encoder(), window_group);
    }
    void TearDown() override {
        list.reset();
        lv_group_delete(window_group);
    }

    // Takes the code of the tick first and lets the simulated time pass afterwards. The value
    // returned belongs to the state before that time went by.
    int step(std::chrono::milliseconds ms = 41ms) {
        const int code = list->tick().code;
        rig.step(ms);
        return code;
    }
    // Ticks until the list leaves (code 5), at most n steps; the number of steps taken.
    int steps_to_leave(int n) {
        for (int i = 1; i <= n; ++i) {
            if (step() == WindowStatus::leave) return i;
        }
        // Not a step count: the list stayed open for all n steps.
        return -1;
    }
    // The list is created before the window's object in SetUp(), so its container is child 0 of
    // the screen. The row is the second child of that container.
    lv_obj_t* row() { return lv_obj_get_child(lv_obj_get_child(lv_screen_active(), 0), 1); }
    lv_group_t* keypad_group() { return lv_indev_get_group(LvglInputManager::instance().keypad()); }
    // Coordinates are stale until the layout has been updated, so that comes first. A bounce to
    // the left shows as a smaller x1.
    int32_t row_x() {
        lv_obj_update_layout(row());
        lv_area_t coords;
        lv_obj_get_coords(row(), &coords);
        return coords.x1;
    }
    // Holds the key in the window into a long press and opens the list, as the window manager does.
    void open_with_key_long_press() {
        rig.key_down();
        rig.steps(20);
        list->resume({});
    }

    lv_group_t* window_group = nullptr;

    // Declared before the pictures and the list, so it is built before them and destroyed after
    // them.
    window_rig::Rig rig;
    std::shared_ptr<window_rig::TestLogger> logger = std::make_shared<window_rig::TestLogger>();
    Picture previews[3] = {Picture(0xF800), Picture(0x07E0), Picture(0x001F)};
    Picture frames[2] = {Picture(0xFFE0), Picture(0x07FF)};
    std::vector<std::shared_ptr<FakeWindow>> fakes;
    std::vector<WindowEntry> entries;
    std::unique_ptr<WindowForListSwitch2> list;
};

TEST_F(WindowList, KeyLongPressOpensTheListAndItsReleaseDoesNotPick) {
    open_with_key_long_press();
    rig.key_up();
    // The key was still down when the list opened. Its release must not count as a click, so five
    // steps pass without leaving, and the first full click then leaves at step 1.
    EXPECT_EQ(steps_to_leave(5), -1);
    rig.key_click();
    EXPECT_EQ(steps_to_leave(2), 1);
    EXPECT_EQ(list->focus(), "WindowKvmOverrview");
    rig.write_png("window_list");
}

TEST_F(WindowList, ReleaseHeldBackDuringTheEntryPicturesIsSwallowedToo) {
    fakes[0]->in = {&frames[0].dsc, &frames[1].dsc};
    open_with_key_long_press();
    // While the entry pictures play, the keypad has no group, so the release cannot reach a
    // thumbnail. The group comes back within the following steps, and the late release must still
    // not pick.
    EXPECT_EQ(keypad_group(), nullptr);
    rig.key_up();
    step();
    EXPECT_EQ(keypad_group(), nullptr);
    EXPECT_EQ(steps_to_leave(4), -1);
    EXPECT_NE(keypad_group(), nullptr);
    rig.key_click();
    EXPECT_EQ(steps_to_leave(2), 1);
}

TEST_F(WindowList, TouchEntryPicksAtTheFirstClick) {
    rig.touch_down(160, 86);
    rig.steps(25);
    // Unlike the key case, the finger is lifted before resume(), so there is no pending release to
    // swallow and the first tap has to pick.
    rig.touch_up();
    rig.step();
    list->resume({});
    rig.turn(1);
    rig.steps(15);
    rig.touch_down(160, 86);
    rig.step();
    rig.touch_up();
    rig.step();
    EXPECT_EQ(steps_to_leave(2), 1);
    EXPECT_EQ(list->focus(), "WindowLivePreview");
}

TEST_F(WindowList, ExitPicturesPlayOnePerStepBeforeLeaving) {
    fakes[1]->out = {&frames[0].dsc, &frames[1].dsc};
    open_with_key_long_press();
    rig.key_up();
    rig.step();
    rig.turn(1);
    rig.key_click();
    // Two exit pictures take one tick each, so the leave code comes on the third. They belong to
    // the second window, to which the encoder has moved.
    EXPECT_EQ(steps_to_leave(5), 3);
    EXPECT_EQ(list->focus(), "WindowLivePreview");
}

TEST_F(WindowList, EncoderPastTheLastThumbnailBouncesOnce) {
    list->resume({});
    rig.turn(1);
    rig.turn(1);
    rig.steps(20);
    const int32_t home = row_x();
    rig.turn(1);
    rig.step(100ms);
    EXPECT_LT(row_x(), home);
    // This turn comes 100 ms into the bounce. The row is still displaced at 250 ms and has to be
    // home again by 850 ms.
    rig.turn(1);  // during the bounce: no second one
    rig.step(150ms);
    EXPECT_LT(row_x(), home);
    rig.steps(4, 150ms);
    EXPECT_EQ(row_x(), home);
    EXPECT_EQ(list->focus(), "WindowHostInfo");
}

TEST_F(WindowList, AFastScrollMovesTheRowByAtMostAScreenWidth) {
    list->resume({});
    std::vector<int32_t> ends;
    lv_obj_add_event_cb(
        row(),
        [](lv_event_t* e) {
            static_cast<std::vector<int32_t>*>(lv_event_get_user_data(e))
                ->push_back(lv_obj_get_scroll_x(static_cast<lv_obj_t*>(lv_event_get_current_target(e))));
        },
        LV_EVENT_SCROLL_END, &ends);
    lv_obj_update_layout(row());
    lv_obj_scroll_to_x(row(), 1000, LV_ANIM_ON);
    rig.steps(30);
    ASSERT_FALSE(ends.empty());
    // The request was 1000 pixels, but the first scroll ends at 320, one screen width. Only the
    // first entry is checked, since later scrolls may add more.
    EXPECT_EQ(ends.front(), 320);
    // Then the more visible thumbnail in the direction of travel takes the focus.
    EXPECT_EQ(list->focus(), "WindowHostInfo");
}

// The focus of the list's group before and after each SCROLL_END's handlers.
struct ScrollEnds {
    lv_group_t* group;
    std::vector<lv_obj_t*> before;
    std::vector<lv_obj_t*> after;
};

// The member to fill is a template argument, so each use yields a plain function that LVGL accepts
// as a callback.
template <std::vector<lv_obj_t*> ScrollEnds::*Into>
void record_focus(lv_event_t* e) {
    auto* ends = static_cast<ScrollEnds*>(lv_event_get_user_data(e));
    (ends->*Into).push_back(lv_group_get_focused(ends->group));
}

// A second fast swipe while the snap of the first still runs: its snap replaces that animation, whose end
// arrives inside the start of the new one. The focus (and the scroll it brings) follows only after that.
TEST_F(WindowList, AFastSwipeDuringTheSnapMovesTheFocusOnlyAfterTheScrollEnd) {
    list->resume({});
    rig.steps(10);
    ScrollEnds ends{keypad_group(), {}, {}};
    // The preprocess flag makes this run ahead of the ordinary handlers, while the next callback,
    // added last, runs after them. Equal records show that no handler moved the focus during the
    // scroll end.
    lv_obj_add_event_cb(row(), record_focus<&ScrollEnds::before>,
                        static_cast<lv_event_code_t>(LV_EVENT_SCROLL_END | LV_EVENT_PREPROCESS), &ends);
    lv_obj_add_event_cb(row(), record_focus<&ScrollEnds::after>, LV_EVENT_SCROLL_END, &ends);
    const lvgl_test::LibraryLog library_log;
    for (int swipe = 0; swipe < 2; ++swipe) {
        // Three points 140 pixels apart make one fast swipe to the left. Just two steps follow the
        // release, so that the second swipe starts while the snap is still moving.
        for (int32_t x : {300, 160, 20}) {
            rig.touch_down(x, 86);
            rig.step();
        }
        rig.touch_up();
        rig.step();
        rig.steps(2);
    }
    rig.steps(20);
    EXPECT_EQ(library_log.text(), "");
    ASSERT_GE(ends.after.size(), 2U);
    EXPECT_EQ(ends.after, ends.before);
    EXPECT_NE(list->focus(), "WindowKvmOverrview");
}

TEST_F(WindowList, ThumbnailsFollowThePreviewsAndTheWindowCount) {
    // An entry without a preview is logged but keeps its thumbnail, so the row still has three
    // children and positions match the entries.
    entries[1].preview = {};
    list->resume({});
    EXPECT_NE(logger->text().find("Cannot load snapshot"), std::string::npos);
    EXPECT_EQ(lv_obj_get_child_count(row()), 3U);
    list->pause();
    entries[1].preview = preview_of(frames[0]);
    list->resume({});
    // Index -1 is the last child of the thumbnail, the image. Comparing the source pointer shows
    // that reopening took up the new preview.
    EXPECT_EQ(lv_image_get_src(lv_obj_get_child(lv_obj_get_child(row(), 1), -1)), &frames[0].dsc);
    list->pause();
    entries.pop_back();
    list->resume({});
    EXPECT_EQ(lv_obj_get_child_count(row()), 2U);
}

TEST_F(WindowList, FocusWithoutWindowsAnswersNothing) {
    // The list holds a pointer to this vector and now finds it empty. Opening must still work, and
    // focus() gives an empty name and logs a message.
    entries.clear();
    list->resume({});
    EXPECT_EQ(list->focus(), "");
    EXPECT_NE(logger->text().find("Do not run this here, please check the code."), std::string::npos);
}

}  // namespace
