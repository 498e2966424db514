/*
 * Checks when and in what order timers and async calls run, and how the tick counts. The callbacks
 * append a name to g_runs, so the tests read both the order and the number of runs from it. The
 * list is global because C callbacks cannot capture, and it outlives a test, so a test that reads
 * it has to clear it first. Time moves only when a test steps or raises the tick.
 */
#include <string>
#include <vector>

#include "lvgl.h"
#include "lvgl_fixture.h"

namespace {

using TimerTest = LvglFixture;

std::vector<std::string> g_runs;

// The user data must be a string that lives as long as the timer. It is only read, so casting the
// const away from a literal does no harm.
void record(lv_timer_t* t) {
    g_runs.push_back(static_cast<const char*>(lv_timer_get_user_data(t)));
}

void delete_self(lv_timer_t* t) {
    // The name is read from the timer, so this has to come before the delete.
    record(t);
    lv_timer_delete(t);
}

TEST_F(TimerTest, NewestRunsFirstAndEachAtMostOncePerCall) {
    g_runs.clear();
    lv_timer_create(record, 10, const_cast<char*>("old"));
    lv_timer_create(record, 10, const_cast<char*>("new"));
    step(10);
    EXPECT_EQ(g_runs, (std::vector<std::string>{"new", "old"}));
    // 5 ms after the last run the period of 10 is not over, so neither timer runs.
    step(5);
    EXPECT_EQ(g_runs.size(), 2u);
}

void create_one_more(lv_timer_t* t) {
    record(t);
    // The limit ends the walk: runs one and two each make a timer and restart it, run three makes
    // none. The made timers have a period of 1000 and stay out of the list.
    if (g_runs.size() < 3) lv_timer_create(record, 1000, const_cast<char*>("made"));
}

TEST_F(TimerTest, APeriodZeroTimerRunsAgainWhenTheWalkStartsOver) {
    g_runs.clear();
    lv_timer_create(create_one_more, 0, const_cast<char*>("zero"));
    step(1);
    // Each timer it makes restarts the walk, and a period of 0 is due again at once.
    EXPECT_EQ(g_runs, (std::vector<std::string>{"zero", "zero", "zero"}));
}

TEST_F(TimerTest, TheTickStartsOverWithTheLibrary) {
    step(500);
    lv_deinit();
    lv_init();
    // The fixture's display went with lv_deinit, so disp needs a new one.
    disp = lv_display_create(320, 172);
    EXPECT_EQ(lv_tick_get(), 0u);
}

TEST_F(TimerTest, ATimerDeletingItselfRunsOnceAndTheOthersGoOn) {
    g_runs.clear();
    lv_timer_create(record, 10, const_cast<char*>("keeps"));
    lv_timer_create(delete_self, 10, const_cast<char*>("leaves"));
    step(10);
    step(10);
    EXPECT_EQ(g_runs, (std::vector<std::string>{"leaves", "keeps", "keeps"}));
}

TEST_F(TimerTest, PeriodDriftsWithTheLoopAndRepeatCountEnds) {
    g_runs.clear();
    lv_timer_t* t = lv_timer_create(record, 100, const_cast<char*>("t"));
    lv_timer_set_repeat_count(t, 2);
    std::vector<uint32_t> at;
    for (int i = 0; i < 10; ++i) {
        // A longer list after the step means the timer ran in it, and the tick is noted. Ten steps
        // reach 410 ms, so a third run at 369 would be seen.
        const auto before = g_runs.size();
        step(41);
        if (g_runs.size() != before) at.push_back(lv_tick_get());
    }
    // 41 ms loop: a 100 ms timer runs every 123 ms; after two runs it is gone.
    EXPECT_EQ(at, (std::vector<uint32_t>{123, 246}));
    // The finished timer has been deleted, so its pointer is only compared and never followed.
    for (lv_timer_t* x = lv_timer_get_next(nullptr); x; x = lv_timer_get_next(x)) EXPECT_NE(x, t);
}

TEST_F(TimerTest, AFinishedTimerThatIsResumedDoesNotRunAgain) {
    g_runs.clear();
    lv_timer_t* t = lv_timer_create(record, 10, const_cast<char*>("t"));
    lv_timer_set_repeat_count(t, 1);
    // Without auto delete a finished timer is paused instead of deleted, so t stays valid for the
    // calls below.
    lv_timer_set_auto_delete(t, false);
    step(10);
    EXPECT_TRUE(lv_timer_get_paused(t));
    lv_timer_resume(t);
    steps(2, 10);
    EXPECT_EQ(g_runs, (std::vector<std::string>{"t"}));
    EXPECT_TRUE(lv_timer_get_paused(t));
}

TEST_F(TimerTest, AnIdleHandlerHasNoTimerToWaitFor) {
    // Lets the work pending from the setup finish first, so that the next call finds nothing to
    // do.
    step(1);
    EXPECT_EQ(lv_timer_handler(), LV_NO_TIMER_READY);
    // An invalid area wakes the refresh timer, so the wait is now at most one refresh period.
    lv_obj_invalidate(screen);
    EXPECT_LE(lv_timer_handler(), uint32_t{LV_DEF_REFR_PERIOD});
}

TEST_F(TimerTest, TickIsWrapSafeAndHandlerAnswersTheWait) {
    EXPECT_EQ(lv_tick_elaps(lv_tick_get() - 5), 5u);
    // Brings the tick to UINT32_MAX. Ten more wrap it to 9, and the unsigned difference 9 -
    // UINT32_MAX is 10 again.
    lv_tick_inc(UINT32_MAX - lv_tick_get());
    const uint32_t before = lv_tick_get();
    lv_tick_inc(10);
    EXPECT_EQ(lv_tick_elaps(before), 10u);
    lv_timer_t* t = lv_timer_create(record, 50, const_cast<char*>("t"));
    lv_timer_reset(t);
    // With the refresh and animation timers paused, the 50 ms of t are the only wait left to
    // report.
    lv_timer_pause(lv_display_get_refr_timer(disp));
    lv_timer_pause(lv_anim_get_timer());
    EXPECT_EQ(lv_timer_handler(), 50u);
}

void record_async(void* name) {
    g_runs.push_back(static_cast<const char*>(name));
}

TEST_F(TimerTest, AnAsyncCallRunsOnceAtTheNextHandlerAndCanBeCancelled) {
    g_runs.clear();
    char first[] = "first";
    char second[] = "second";
    EXPECT_EQ(lv_async_call(record_async, first), LV_RESULT_OK);
    EXPECT_EQ(lv_async_call(record_async, second), LV_RESULT_OK);
    EXPECT_EQ(lv_async_call(record_async, second), LV_RESULT_OK);
    EXPECT_TRUE(g_runs.empty());  // never inside the call that asks for it
    // Both pending calls of one pair go; the other pair stays.
    EXPECT_EQ(lv_async_call_cancel(record_async, second), LV_RESULT_OK);
    // A pending call is known by its callback and data pointer; the cancel before took both, so
    // none is found.
    EXPECT_EQ(lv_async_call_cancel(record_async, second), LV_RESULT_INVALID);
    lv_timer_handler();  // period 0: due without the tick moving
    EXPECT_EQ(g_runs, (std::vector<std::string>{"first"}));
    step(10);
    EXPECT_EQ(g_runs.size(), 1u);
    // A call that has already run is no longer pending, so there is nothing to cancel.
    EXPECT_EQ(lv_async_call_cancel(record_async, first), LV_RESULT_INVALID);
}

}  // namespace
