/*
 * Checks the cycle that fades a label's text in over 800 ms, holds it for a given time, fades it
 * out over 1500 ms and goes on to the next text, starting over after the last. The machine is
 * static and keeps its label and index in setup_lang_cycle_context, so one test's cycle must be
 * stopped before the next begins. Steps of the test clock drive its animations and timer, and
 * events can also be dispatched by hand to skip the waiting.
 */
#include "lvgl_main/setup_lang/setup_lang_text_cycle_fsm.h"

#include <gtest/gtest.h>

#include <string>

#include "lvgl_test_support.h"

namespace {

using lvgl_test::step;
using lvgl_test::steps;

class TextCycle : public ::testing::Test {
  protected:
    void SetUp() override {
        lv_init();
        display = std::make_unique<lvgl_test::MemoryDisplay>(320, 172);
        label = lv_label_create(lv_screen_active());
    }
    // The order matters: the static cycle holds the label and may have a timer or animation
    // running, so it stops while LVGL and the display still exist.
    void TearDown() override {
        SetupLangTextCycleFsm::stop_cycle();
        display.reset();
        lv_deinit();
    }

    std::string text() const { return lv_label_get_text(label); }
    int opacity() const { return lv_obj_get_style_opa(label, 0); }

    std::unique_ptr<lvgl_test::MemoryDisplay> display;
    lv_obj_t* label = nullptr;
};

TEST_F(TextCycle, FadesInHoldsFadesOutAndWrapsToTheFirstText) {
    ASSERT_TRUE(SetupLangTextCycleFsm::start_cycle(label, {"A", "B", "C"}, 1000));
    EXPECT_TRUE(SetupLangTextCycleFsm::is_in_state<StateSetupLangFadeIn>());
    EXPECT_EQ(text(), "A");
    // Halfway through the 800 ms fade-in, so the opacity lies strictly between clear and full.
    step(400);
    EXPECT_GT(opacity(), 0);
    EXPECT_LT(opacity(), 255);
    steps(2, 250);  // 900 ms: the fade-in (800 ms) is done
    EXPECT_TRUE(SetupLangTextCycleFsm::is_in_state<StateSetupLangHold>());
    EXPECT_EQ(opacity(), 255);
    // Now at 1400 ms: the hold began by 900 ms and has several hundred milliseconds left. The next
    // step reaches 2000 ms, past its end.
    step(500);
    EXPECT_TRUE(SetupLangTextCycleFsm::is_in_state<StateSetupLangHold>());
    step(600);  // the hold of 1000 ms has run out
    EXPECT_TRUE(SetupLangTextCycleFsm::is_in_state<StateSetupLangFadeOut>());
    // 1600 ms in all: the fade-out ends and the next fade-in has barely begun, which is why the
    // opacity is still below 255.
    steps(16, 100);  // the fade-out of 1500 ms
    EXPECT_TRUE(SetupLangTextCycleFsm::is_in_state<StateSetupLangFadeIn>());
    EXPECT_EQ(text(), "B");
    EXPECT_LT(opacity(), 255);

    // Jumps to "C", the last of three, so one skip shows the wrap to index 0 without running the
    // whole cycle.
    setup_lang_cycle_context.index = 2;
    SetupLangTextCycleFsm::dispatch(EvSkip{});
    EXPECT_EQ(text(), "A");
    EXPECT_EQ(setup_lang_cycle_context.index, 0u);
}

TEST_F(TextCycle, ASkipCutsEachPhaseShortAndShowsTheNextText) {
    ASSERT_TRUE(SetupLangTextCycleFsm::start_cycle(label, {"A", "B", "C"}, 1000));
    step(900);
    ASSERT_TRUE(SetupLangTextCycleFsm::is_in_state<StateSetupLangHold>());
    SetupLangTextCycleFsm::dispatch(EvSkip{});
    EXPECT_TRUE(SetupLangTextCycleFsm::is_in_state<StateSetupLangFadeIn>());
    EXPECT_EQ(text(), "B");
    // The hold's timer is gone: the new fade-in runs its full 800 ms, then a full hold.
    step(700);
    EXPECT_TRUE(SetupLangTextCycleFsm::is_in_state<StateSetupLangFadeIn>());
    // 900 ms after the skip, so the 800 ms fade-in is over and a hold of its own has started.
    step(200);
    EXPECT_TRUE(SetupLangTextCycleFsm::is_in_state<StateSetupLangHold>());
    step(300);  // past the end of the hold that was cut short
    EXPECT_TRUE(SetupLangTextCycleFsm::is_in_state<StateSetupLangHold>());

    SetupLangTextCycleFsm::dispatch(EvHoldDone{});
    ASSERT_TRUE(SetupLangTextCycleFsm::is_in_state<StateSetupLangFadeOut>());
    step(100);
    SetupLangTextCycleFsm::dispatch(EvSkip{});
    EXPECT_EQ(text(), "C");
    // The skip has to remove the running fade-out; two animations left on one label would both set
    // its opacity.
    EXPECT_EQ(lv_anim_count_running(), 1);  // only the new fade-in
    SetupLangTextCycleFsm::dispatch(EvSkip{});
    EXPECT_EQ(text(), "A");
    EXPECT_EQ(lv_anim_count_running(), 1);
}

TEST_F(TextCycle, EventsAStateDoesNotHandleChangeNothing) {
    ASSERT_TRUE(SetupLangTextCycleFsm::start_cycle(label, {"A", "B"}, 1000));
    // These events belong to the hold and the fade-out, so a fade-in has to ignore them and keep
    // its text.
    SetupLangTextCycleFsm::dispatch(EvHoldDone{});
    SetupLangTextCycleFsm::dispatch(EvFadeOutDone{});
    EXPECT_TRUE(SetupLangTextCycleFsm::is_in_state<StateSetupLangFadeIn>());
    EXPECT_EQ(text(), "A");
    // SetText reacts to nothing: it passes on to a fade-in at once.
    SetupLangTextCycleFsm::state<StateSetupLangSetText>().react(EvSkip{});
    EXPECT_EQ(text(), "A");
}

TEST_F(TextCycle, NeedsALabelAndTextsAndStopsWithTheLabel) {
    EXPECT_FALSE(SetupLangTextCycleFsm::start_cycle(nullptr, {"A"}, 1000));
    EXPECT_FALSE(SetupLangTextCycleFsm::start_cycle(label, {}, 1000));
    ASSERT_TRUE(SetupLangTextCycleFsm::start_cycle(label, {"A", "B"}, 300));
    step(900);
    ASSERT_TRUE(SetupLangTextCycleFsm::is_in_state<StateSetupLangHold>());
    // Deleting the label has to clear the pointer in the context by itself; nobody calls
    // stop_cycle here.
    lv_obj_delete(label);
    label = nullptr;
    EXPECT_EQ(setup_lang_cycle_context.label, nullptr);
    // 3000 ms is well past the 300 ms hold, so a surviving timer would have fired by now.
    steps(30, 100);  // the hold's timer no longer runs on the deleted label
    SetupLangTextCycleFsm::dispatch(EvSkip{});
    EXPECT_EQ(lv_anim_count_running(), 0);
}

}  // namespace
