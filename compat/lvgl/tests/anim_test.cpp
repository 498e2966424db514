/*
 * Checks how animations report their values and lifecycle while the tests advance the time by
 * hand. A Probe is the animated variable: exec appends each value to it and the completed and
 * deleted callbacks append their names, so a test can compare whole sequences and their order.
 * make wires an animation to a Probe, and lv_anim_start followed by step or steps drives it. A
 * running animation holds the Probe's address, so it has to end or be deleted before its Probe
 * leaves scope.
 */
#include <string>
#include <vector>

#include "lvgl.h"
#include "lvgl_fixture.h"

namespace {

using AnimTest = LvglFixture;

struct Probe {
    std::vector<int32_t> values;
    std::vector<std::string> calls;
};

void exec(void* var, int32_t v) {
    static_cast<Probe*>(var)->values.push_back(v);
}

void completed(lv_anim_t* a) {
    static_cast<Probe*>(a->var)->calls.push_back("completed");
}

void deleted(lv_anim_t* a) {
    static_cast<Probe*>(a->var)->calls.push_back("deleted");
}

// Returns a descriptor that is not started yet, so a test can still replace callbacks or add
// repeats before lv_anim_start.
lv_anim_t make(Probe* p, int32_t start, int32_t end, uint32_t duration) {
    lv_anim_t a;
    lv_anim_init(&a);
    lv_anim_set_var(&a, p);
    lv_anim_set_exec_cb(&a, exec);
    lv_anim_set_values(&a, start, end);
    lv_anim_set_duration(&a, duration);
    lv_anim_set_completed_cb(&a, completed);
    lv_anim_set_deleted_cb(&a, deleted);
    return a;
}

// The expected values fit progress cut to whole 1024ths before scaling: 82 of 200 ms is 419/1024,
// and 419 * 100 / 1024 gives 40, not 41. The fifth step reaches 205 ms and ends at 100; the sixth
// must add nothing.
TEST_F(AnimTest, LinearValuesFollowTheTickAndEndCompletedThenDeleted) {
    Probe p;
    lv_anim_t a = make(&p, 0, 100, 200);
    lv_anim_start(&a);
    steps(6, 41);
    EXPECT_EQ(p.values, (std::vector<int32_t>{0, 20, 40, 61, 81, 100}));
    EXPECT_EQ(p.calls, (std::vector<std::string>{"completed", "deleted"}));
    EXPECT_EQ(lv_anim_count_running(), 0);
}

TEST_F(AnimTest, FirstFrameAtTheNextHandlerCallStartCallbackAtTheFirstTick) {
    Probe p;
    lv_anim_t a = make(&p, 0, 100, 200);
    lv_anim_set_start_cb(&a,
                         [](lv_anim_t* anim) { static_cast<Probe*>(anim->var)->calls.push_back("start"); });
    lv_anim_start(&a);
    // lv_anim_start itself writes the start value, while the start callback waits for the first
    // step.
    EXPECT_EQ(p.values, (std::vector<int32_t>{0}));
    EXPECT_TRUE(p.calls.empty());
    step(5);
    EXPECT_EQ(p.values, (std::vector<int32_t>{0, 2}));
    EXPECT_EQ(p.calls, (std::vector<std::string>{"start"}));
    lv_anim_delete(&p, nullptr);
}

// The delay counts once per round, the last included: 3 * 50 + 3 * 30 = 240. Playback also belongs
// to each round: 2 * (50 + 20) = 140.
TEST_F(AnimTest, PlaytimeCountsEveryRepeatWithItsDelay) {
    const struct {
        uint32_t duration;
        uint32_t repeat;
        uint32_t repeat_delay;
        uint32_t playback;
        uint32_t expected;
    } cases[] = {
        {50, 3, 30, 0, 240},
        {50, 1, 0, 0, 50},
        {50, 2, 0, 20, 140},
        {50, LV_ANIM_REPEAT_INFINITE, 0, 0, LV_ANIM_PLAYTIME_INFINITE},
    };
    for (const auto& c : cases) {
        lv_anim_t a;
        lv_anim_init(&a);
        lv_anim_set_duration(&a, c.duration);
        lv_anim_set_repeat_count(&a, c.repeat);
        lv_anim_set_repeat_delay(&a, c.repeat_delay);
        lv_anim_set_playback_duration(&a, c.playback);
        EXPECT_EQ(lv_anim_get_playtime(&a), c.expected);
    }
}

// The forward leg ends at 123 ms and the way back counts from that step, without carrying over the
// 23 ms overshoot. 41 ms later the value is 50 - 20.5, cut down to 29.
TEST_F(AnimTest, PlaybackReturnsToTheStart) {
    Probe p;
    lv_anim_t a = make(&p, 0, 50, 100);
    lv_anim_set_playback_duration(&a, 100);
    lv_anim_start(&a);
    steps(7, 41);
    EXPECT_EQ(p.values, (std::vector<int32_t>{0, 20, 40, 50, 29, 9, 0}));
}

// With 41 ms steps the first round ends at 82 ms, the delay runs out at 123 ms where 0 is written
// again, and the second round ends at 205 ms. The callbacks come once for the whole animation, not
// per round.
TEST_F(AnimTest, RepeatRunsTheRoundAgainAfterTheDelay) {
    Probe p;
    lv_anim_t a = make(&p, 0, 10, 82);
    lv_anim_set_repeat_count(&a, 2);
    lv_anim_set_repeat_delay(&a, 41);
    lv_anim_start(&a);
    steps(6, 41);
    EXPECT_EQ(p.values, (std::vector<int32_t>{0, 5, 10, 0, 5, 10}));
    EXPECT_EQ(p.calls, (std::vector<std::string>{"completed", "deleted"}));
}

TEST_F(AnimTest, DeletionRunsOnlyTheDeletedCallback) {
    struct Case {
        const char* name;
        void (*remove)(Probe*, lv_obj_t*);
    };
    const Case cases[] = {
        {"lv_anim_delete", [](Probe* p, lv_obj_t*) { EXPECT_TRUE(lv_anim_delete(p, exec)); }},
        {"replacement",
         [](Probe* p, lv_obj_t*) {
             // The same variable and exec callback make this start replace the running animation.
             // Its own callbacks are cleared so that the one "deleted" in the log can only come
             // from the old one.
             lv_anim_t again = make(p, 5, 6, 100);
             lv_anim_set_deleted_cb(&again, nullptr);
             lv_anim_set_completed_cb(&again, nullptr);
             lv_anim_start(&again);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Probe p;
        lv_anim_t a = make(&p, 0, 100, 500);
        lv_anim_start(&a);
        step(41);
        c.remove(&p, nullptr);
        // 820 ms is past the 500 ms of the first animation, so a completion that still came after
        // the removal would show up in the calls.
        steps(20, 41);
        EXPECT_EQ(p.calls, (std::vector<std::string>{"deleted"}));
        lv_anim_delete_all();
    }
}

void obj_exec(void* var, int32_t v) {
    lv_obj_set_x(static_cast<lv_obj_t*>(var), v);
}

// Global because the callback is a plain function pointer, so its lambda cannot capture a local.
int g_obj_anim_deleted = 0;

TEST_F(AnimTest, DeletingTheObjectDeletesItsAnimations) {
    lv_obj_t* obj = lv_obj_create(screen);
    lv_anim_t a;
    lv_anim_init(&a);
    lv_anim_set_var(&a, obj);
    lv_anim_set_exec_cb(&a, obj_exec);
    lv_anim_set_deleted_cb(&a, [](lv_anim_t*) { ++g_obj_anim_deleted; });
    lv_anim_set_repeat_count(&a, LV_ANIM_REPEAT_INFINITE);
    lv_anim_start(&a);
    Probe other;
    lv_anim_t b = make(&other, 0, 10, 1000);
    lv_anim_start(&b);
    lv_obj_delete(obj);
    EXPECT_EQ(g_obj_anim_deleted, 1);
    EXPECT_EQ(lv_anim_get(obj, nullptr), nullptr);
    EXPECT_NE(lv_anim_get(&other, exec), nullptr);
    steps(5, 41);
    lv_anim_delete(&other, nullptr);
}

// The length of calls decides when to stop: after the first and second completion it is 1 and 2
// and a new run starts, after the third it is 3. The deleted callback is cleared because its
// entries would count as well.
void restart_in_completed(lv_anim_t* a) {
    auto* p = static_cast<Probe*>(a->var);
    p->calls.push_back("completed");
    if (p->calls.size() < 3) {
        lv_anim_t again = make(p, 0, 10, 50);
        lv_anim_set_completed_cb(&again, restart_in_completed);
        lv_anim_set_deleted_cb(&again, nullptr);
        lv_anim_start(&again);
    }
}

TEST_F(AnimTest, AnAnimationStartedInItsCompletedCallbackRuns) {
    Probe p;
    lv_anim_t a = make(&p, 0, 10, 50);
    lv_anim_set_completed_cb(&a, restart_in_completed);
    lv_anim_set_deleted_cb(&a, nullptr);
    lv_anim_start(&a);
    steps(10, 41);
    EXPECT_EQ(p.calls, (std::vector<std::string>{"completed", "completed", "completed"}));
}

Probe* g_partner = nullptr;

TEST_F(AnimTest, CallbacksMayDeleteAnimationsOutsideTheAnimTimer) {
    // A deleted callback that deletes another animation while lv_anim_delete walks the list.
    Probe p;
    Probe partner;
    g_partner = &partner;
    lv_anim_t a = make(&p, 0, 100, 500);
    lv_anim_set_deleted_cb(&a, [](lv_anim_t* self) {
        deleted(self);
        lv_anim_delete(g_partner, exec);
    });
    lv_anim_t b = make(&partner, 0, 100, 500);
    lv_anim_start(&b);
    lv_anim_start(&a);
    // A null variable matches any, so this one call covers both animations. The callback of a
    // removes b during the walk, yet each must log exactly one "deleted".
    EXPECT_TRUE(lv_anim_delete(nullptr, exec));
    EXPECT_EQ(p.calls, (std::vector<std::string>{"deleted"}));
    EXPECT_EQ(partner.calls, (std::vector<std::string>{"deleted"}));
    EXPECT_EQ(lv_anim_count_running(), 0);

    // An exec callback that ends its own animation at the start.
    Probe q;
    lv_anim_t c = make(&q, 0, 100, 500);
    lv_anim_set_exec_cb(&c, [](void* var, int32_t v) {
        exec(var, v);
        lv_anim_delete(var, nullptr);
    });
    // The start value is written inside lv_anim_start, so the animation is already gone when the
    // call returns and there is no pointer to hand back.
    EXPECT_EQ(lv_anim_start(&c), nullptr);
    EXPECT_EQ(q.values, (std::vector<int32_t>{0}));
    EXPECT_EQ(q.calls, (std::vector<std::string>{"deleted"}));
    steps(3, 41);
    EXPECT_EQ(q.values.size(), 1u);
}

TEST_F(AnimTest, SpeedClampedEncodesRoundedTensAndResolvesAgainstTheDistance) {
    // 86 px/s (half of a 172 px height) rounds to 9 tens; the shortest time sits in bits 10-19, the longest
    // in 20-29.
    const uint32_t speed = lv_anim_speed_clamped(86, 200, 400);
    EXPECT_EQ(speed, 0x80000000u | (40u << 20) | (20u << 10) | 9u);
    // At 90 px/s, 27 px take 300 ms. 10 px would take 111 ms and are raised to 200; 50 px would
    // take 555 ms and are cut to 400, whichever direction they run.
    EXPECT_EQ(lv_anim_resolve_speed(speed, 0, 27), 300u);
    EXPECT_EQ(lv_anim_resolve_speed(speed, 0, 10), 200u);
    EXPECT_EQ(lv_anim_resolve_speed(speed, 50, 0), 400u);
}

}  // namespace
