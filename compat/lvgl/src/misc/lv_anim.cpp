/*
 * Runs animations: lv_anim_start copies the caller's record into a list, and one shared timer
 * moves every entry forward by the time passed. Each step turns the elapsed time into a value
 * through the path callback and hands it to the exec callbacks. Since any callback may delete any
 * animation, even the current one, walks go over a copy of the list, test the removed mark after
 * callbacks, and leave freeing to the outermost WalkGuard. The timer pauses when the list is empty
 * and is resumed by the next start.
 */
#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <type_traits>

#include "core/lv_global.h"

namespace lv {

// The live copy of a started animation; the public record comes first so the two convert.
struct AnimEntry {
    lv_anim_t anim;
    // Set once the entry has left the list; its memory may still be in use by a walk.
    bool removed = false;
};
// Standard layout guarantees that a pointer to the entry and one to its first member can be
// converted into each other.
static_assert(std::is_standard_layout_v<AnimEntry>);

}  // namespace lv

namespace {

using lv::AnimEntry;

// Marks a duration that holds a packed speed instead of milliseconds.
constexpr uint32_t kSpeedFlag = 0x80000000u;

// Entries removed while a walk of the list or a start is in progress are freed when the outermost one ends:
// a callback may delete animations the walk still holds.
std::vector<AnimEntry*>& graveyard() {
    static std::vector<AnimEntry*> entries;
    return entries;
}

// Must be held wherever entries are used after a callback. Guards nest, as a callback may start or
// delete animations itself, and only the last one to end frees.
struct WalkGuard {
    WalkGuard() { ++lv::global().anim_walk_depth; }
    ~WalkGuard() {
        if (--lv::global().anim_walk_depth > 0) return;
        for (AnimEntry* e : graveyard()) delete e;
        graveyard().clear();
    }
    WalkGuard(const WalkGuard&) = delete;
    WalkGuard& operator=(const WalkGuard&) = delete;
};

void release(AnimEntry* e) {
    if (lv::global().anim_walk_depth > 0) {
        graveyard().push_back(e);
    } else {
        delete e;
    }
}

void unlink(AnimEntry* e) {
    auto& anims = lv::global().anims;
    // The mark is for walks over a copied list, from which the erase below cannot remove the
    // entry.
    e->removed = true;
    anims.erase(std::remove(anims.begin(), anims.end(), e), anims.end());
}

// Unlinked before the callback, so the callback no longer finds the animation through lv_anim_get;
// released after it, since the callback gets a pointer to the record.
void remove_deleted(AnimEntry* e) {
    unlink(e);
    if (e->anim.deleted_cb) e->anim.deleted_cb(&e->anim);
    release(e);
}

// As above for an animation that ran to its end: completed first, then deleted.
void remove_completed(AnimEntry* e) {
    unlink(e);
    if (e->anim.completed_cb) e->anim.completed_cb(&e->anim);
    if (e->anim.deleted_cb) e->anim.deleted_cb(&e->anim);
    release(e);
}

// Harmless when repeated: the result is at most 10230 ms, so the speed flag is gone and the next
// call returns it unchanged.
void resolve_speed(lv_anim_t& a) {
    a.duration = static_cast<int32_t>(
        lv_anim_resolve_speed(static_cast<uint32_t>(a.duration), a.start_value, a.end_value));
}

// Replaces a running animation of the same variable and exec callback.
void remove_rivals(AnimEntry* self) {
    // Animations with only a custom exec callback replace nothing.
    if (!self->anim.exec_cb) return;
    // Needs a WalkGuard in the caller: a deleted callback may remove further entries of this copy,
    // whose marks are still read here.
    const auto anims = lv::global().anims;
    for (AnimEntry* e : anims) {
        if (e != self && !e->removed && e->anim.var == self->anim.var &&
            e->anim.exec_cb == self->anim.exec_cb) {
            remove_deleted(e);
        }
    }
}

void apply(AnimEntry* e, int32_t value) {
    lv_anim_t& a = e->anim;
    a.current_value = value;
    if (a.exec_cb) a.exec_cb(a.var, value);
    // The first callback may have deleted the animation.
    if (!e->removed && a.custom_exec_cb) a.custom_exec_cb(&a, value);
}

// Runs when a wait is over or at the first step. With early_apply the speed and the rivals were
// already dealt with in lv_anim_start. The start callback comes once per animation, not once per
// repeat.
void start_round(AnimEntry* e) {
    lv_anim_t& a = e->anim;
    if (!a.early_apply) {
        resolve_speed(a);
        remove_rivals(e);
    }
    if (!e->removed && !a.start_cb_called) {
        a.start_cb_called = 1;
        if (a.start_cb) a.start_cb(&a);
    }
}

// One round ended: play back, repeat or finish.
void end_round(AnimEntry* e) {
    lv_anim_t& a = e->anim;
    // The way back runs as an ordinary round with the values and durations swapped: 0 to 100 in
    // 500 ms with a playback of 200 becomes 100 to 0 in 200, while the 500 is kept in
    // playback_duration for swapping back.
    if (a.playback_duration != 0 && !a.playback_now) {
        a.playback_now = 1;
        std::swap(a.start_value, a.end_value);
        const auto forward = static_cast<uint32_t>(a.duration);
        a.duration = static_cast<int32_t>(a.playback_duration);
        a.playback_duration = forward;
        a.act_time = -static_cast<int32_t>(a.playback_delay);
        return;
    }
    if (a.playback_now) {
        a.playback_now = 0;
        std::swap(a.start_value, a.end_value);
        const auto back = static_cast<uint32_t>(a.duration);
        a.duration = static_cast<int32_t>(a.playback_duration);
        a.playback_duration = back;
    }
    // The count covers all rounds including the first, so 1 ends here. A count of 0 also ends
    // after one round, and an infinite one is never lowered.
    if (a.repeat_cnt != LV_ANIM_REPEAT_INFINITE && a.repeat_cnt > 0) --a.repeat_cnt;
    if (a.repeat_cnt == 0) {
        remove_completed(e);
        return;
    }
    // A negative time is a wait; step counts it up to 0.
    a.act_time = -static_cast<int32_t>(a.repeat_delay);
}

void step(AnimEntry* e, uint32_t now) {
    lv_anim_t& a = e->anim;
    // The unsigned difference stays right when the tick counter wraps around.
    const auto elapsed = static_cast<int32_t>(now - a.last_timer_run);
    a.last_timer_run = now;
    const bool was_waiting = a.act_time < 0;
    // Time beyond the wait counts for the round: -30 plus 50 ms elapsed starts it at 20 ms.
    a.act_time += elapsed;
    if (a.act_time < 0) return;
    if (was_waiting || !a.start_cb_called) {
        start_round(e);
        if (e->removed) return;
    }
    // Cut off at the end, so that a late timer call still yields exactly the final value.
    if (a.act_time > a.duration) a.act_time = a.duration;
    const int32_t value = a.path_cb ? a.path_cb(&a) : lv_anim_path_linear(&a);
    // Exec callbacks hear only of changed values.
    if (value != a.current_value) apply(e, value);
    if (e->removed) return;
    if (a.act_time >= a.duration) end_round(e);
}

void anim_timer_cb(lv_timer_t* timer) {
    auto& g = lv::global();
    const uint32_t now = lv_tick_get();
    {
        const WalkGuard guard;
        // Animations started by a callback are not in this copy and get their first step at the
        // next timer call.
        const auto anims = g.anims;
        for (AnimEntry* e : anims) {
            if (!e->removed) step(e, now);
        }
    }
    if (g.anims.empty()) lv_timer_pause(timer);
}

// Progress 0...1024 of the current round.
int32_t progress(const lv_anim_t* a) {
    // An animation without a duration is complete at once; this also avoids dividing by zero.
    if (a->duration <= 0) return 1024;
    return static_cast<int32_t>(int64_t{a->act_time} * 1024 / a->duration);
}

int32_t map_progress(const lv_anim_t* a, int32_t step_1024) {
    // 64 bits, as the span of two int32_t values and its product with 1024 can exceed 32. The
    // shift rounds down: from 100 to 0 at step 1 gives 100 - 1 = 99.
    const int64_t delta = int64_t{a->end_value} - a->start_value;
    return static_cast<int32_t>(a->start_value + ((delta * step_1024) >> 10));
}

// y of the cubic bezier (0,0) (x1,y1) (x2,y2) (1,1) at the point whose x is t (all in 0...1).
double bezier(double t, double x1, double y1, double x2, double y2) {
    auto coord = [](double u, double p1, double p2) {
        const double v = 1 - u;
        return 3 * v * v * u * p1 + 3 * v * u * u * p2 + u * u * u;
    };
    double lo = 0;
    double hi = 1;
    // Halves the range of the curve parameter until its x meets t, then takes y there. This works
    // because x only rises along the curve while x1 and x2 lie in 0...1.
    for (int i = 0; i < 30; ++i) {
        const double mid = (lo + hi) / 2;
        if (coord(mid, x1, x2) < t) {
            lo = mid;
        } else {
            hi = mid;
        }
    }
    return coord((lo + hi) / 2, y1, y2);
}

int32_t bezier_path(const lv_anim_t* a, double x1, double y1, double x2, double y2) {
    const double t = std::clamp(progress(a), 0, 1024) / 1024.0;
    return map_progress(a, static_cast<int32_t>(std::lround(bezier(t, x1, y1, x2, y2) * 1024)));
}

}  // namespace

extern "C" {

void lv_anim_init(lv_anim_t* a) {
    *a = lv_anim_t{};
    a->duration = 500;
    a->start_value = 0;
    a->end_value = 100;
    a->repeat_cnt = 1;
    a->path_cb = lv_anim_path_linear;
    a->early_apply = 1;
}

void lv_anim_set_var(lv_anim_t* a, void* var) {
    a->var = var;
}

void lv_anim_set_exec_cb(lv_anim_t* a, lv_anim_exec_xcb_t exec_cb) {
    a->exec_cb = exec_cb;
}

void lv_anim_set_custom_exec_cb(lv_anim_t* a, lv_anim_custom_exec_cb_t exec_cb) {
    a->custom_exec_cb = exec_cb;
}

void lv_anim_set_values(lv_anim_t* a, int32_t start, int32_t end) {
    a->start_value = start;
    // Also the value step compares with, so without early_apply the first exec call comes when the
    // value leaves the start.
    a->current_value = start;
    a->end_value = end;
}

void lv_anim_set_duration(lv_anim_t* a, uint32_t duration) {
    a->duration = static_cast<int32_t>(duration);
}

void lv_anim_set_time(lv_anim_t* a, uint32_t duration) {
    lv_anim_set_duration(a, duration);
}

void lv_anim_set_delay(lv_anim_t* a, uint32_t delay) {
    a->act_time = -static_cast<int32_t>(delay);
}

void lv_anim_set_playback_duration(lv_anim_t* a, uint32_t duration) {
    a->playback_duration = duration;
}

void lv_anim_set_playback_time(lv_anim_t* a, uint32_t duration) {
    lv_anim_set_playback_duration(a, duration);
}

void lv_anim_set_playback_delay(lv_anim_t* a, uint32_t delay) {
    a->playback_delay = delay;
}

void lv_anim_set_repeat_count(lv_anim_t* a, uint32_t cnt) {
    a->repeat_cnt = cnt;
}

void lv_anim_set_repeat_delay(lv_anim_t* a, uint32_t delay) {
    a->repeat_delay = delay;
}

void lv_anim_set_path_cb(lv_anim_t* a, lv_anim_path_cb_t path_cb) {
    a->path_cb = path_cb;
}

void lv_anim_set_start_cb(lv_anim_t* a, lv_anim_start_cb_t start_cb) {
    a->start_cb = start_cb;
}

void lv_anim_set_completed_cb(lv_anim_t* a, lv_anim_completed_cb_t completed_cb) {
    a->completed_cb = completed_cb;
}

void lv_anim_set_deleted_cb(lv_anim_t* a, lv_anim_deleted_cb_t deleted_cb) {
    a->deleted_cb = deleted_cb;
}

void lv_anim_set_get_value_cb(lv_anim_t* a, lv_anim_get_value_cb_t get_value_cb) {
    a->get_value_cb = get_value_cb;
}

void lv_anim_set_user_data(lv_anim_t* a, void* user_data) {
    a->user_data = user_data;
}

void lv_anim_set_early_apply(lv_anim_t* a, bool en) {
    a->early_apply = en ? 1 : 0;
}

void* lv_anim_get_user_data(const lv_anim_t* a) {
    return a->user_data;
}

uint32_t lv_anim_get_delay(const lv_anim_t* a) {
    return a->act_time < 0 ? static_cast<uint32_t>(-a->act_time) : 0;
}

uint32_t lv_anim_get_playtime(const lv_anim_t* a) {
    if (a->repeat_cnt == LV_ANIM_REPEAT_INFINITE) return LV_ANIM_PLAYTIME_INFINITE;
    // With a duration of 500, a playback of 200, a repeat delay of 100 and 2 repeats the total is
    // (700 + 100) * 2 = 1600.
    const uint64_t round =
        uint64_t{static_cast<uint32_t>(a->duration)} + a->playback_delay + a->playback_duration;
    // Each repeat counts with its delay, the first one too.
    const uint64_t total = (round + a->repeat_delay) * a->repeat_cnt;
    // Capped one below the infinite mark, so a long but finite time is not taken for endless.
    return static_cast<uint32_t>(std::min<uint64_t>(total, LV_ANIM_PLAYTIME_INFINITE - 1));
}

lv_anim_t* lv_anim_start(const lv_anim_t* a) {
    auto& g = lv::global();
    // Keeps the new entry in memory up to the return, even if a callback below deletes it.
    const WalkGuard guard;
    auto* e = new AnimEntry{*a};
    e->anim.last_timer_run = lv_tick_get();
    e->anim.start_cb_called = 0;
    lv::push_front(g.anims, e);
    // The first frame comes at the next handler call, which also calls the start callback.
    if (g.anim_timer && lv_timer_get_paused(g.anim_timer)) {
        lv_timer_resume(g.anim_timer);
        lv_timer_ready(g.anim_timer);
    }
    if (e->anim.early_apply) {
        resolve_speed(e->anim);
        remove_rivals(e);
        // The real library goes on with the animation it has just freed.
        if (e->removed)
            lv::error("lv_anim_start: a replaced animation's callback deleted the one being started");
        if (!e->removed) apply(e, e->anim.start_value);
    }
    // Points to the live copy, not to the caller's record, and is valid only until the animation
    // is removed.
    return e->removed ? nullptr : &e->anim;
}

// A null var or exec_cb matches everything, so two nulls clear the list. The result tells whether
// anything was removed.
bool lv_anim_delete(void* var, lv_anim_exec_xcb_t exec_cb) {
    const WalkGuard guard;
    bool removed = false;
    const auto anims = lv::global().anims;
    for (AnimEntry* e : anims) {
        if (e->removed) continue;
        if ((var == nullptr || e->anim.var == var) && (exec_cb == nullptr || e->anim.exec_cb == exec_cb)) {
            remove_deleted(e);
            removed = true;
        }
    }
    return removed;
}

void lv_anim_delete_all(void) {
    lv_anim_delete(nullptr, nullptr);
}

// Unlike in lv_anim_delete, a null var matches only animations whose var is null.
lv_anim_t* lv_anim_get(void* var, lv_anim_exec_xcb_t exec_cb) {
    for (AnimEntry* e : lv::global().anims) {
        if (!e->removed && e->anim.var == var && (exec_cb == nullptr || e->anim.exec_cb == exec_cb)) {
            return &e->anim;
        }
    }
    return nullptr;
}

uint16_t lv_anim_count_running(void) {
    // Includes animations still waiting for their delay.
    return static_cast<uint16_t>(lv::global().anims.size());
}

lv_timer_t* lv_anim_get_timer(void) {
    return lv::global().anim_timer;
}

uint32_t lv_anim_resolve_speed(uint32_t speed, int32_t start, int32_t end) {
    if ((speed & kSpeedFlag) == 0) return speed;
    const uint32_t px_per_s = (speed & 0x3FF) * 10;
    const uint32_t min_time = ((speed >> 10) & 0x3FF) * 10;
    const uint32_t max_time = ((speed >> 20) & 0x3FF) * 10;
    const auto distance = static_cast<uint32_t>(std::abs(int64_t{end} - start));
    // Speed 100 with times of 200 to 1000 ms: a distance of 50 takes 500 ms, 10 would take 100 and
    // is raised to 200, and 1000 would take 10000 and is cut to 1000. A speed of 0 gives the
    // longest time.
    const uint32_t time =
        px_per_s == 0 ? max_time : static_cast<uint32_t>(uint64_t{distance} * 1000 / px_per_s);
    // std::clamp requires the lower bound not to exceed the upper one, hence the inner max.
    return std::clamp(time, min_time, std::max(min_time, max_time));
}

// Speed and times in tens, rounded: bits 0-9 the speed, 10-19 the shortest and 20-29 the longest time.
uint32_t lv_anim_speed_clamped(uint32_t speed, uint32_t min_time, uint32_t max_time) {
    // The limit of 10000 becomes 1000, which fits the 10 bits of a field. Rounding makes 104 into
    // 10 and 105 into 11.
    const auto tens = [](uint32_t v) { return (std::min<uint32_t>(v, 10000) + 5) / 10; };
    return kSpeedFlag | (tens(max_time) << 20) | (tens(min_time) << 10) | tens(speed);
}

int32_t lv_anim_path_linear(const lv_anim_t* a) {
    return map_progress(a, progress(a));
}

int32_t lv_anim_path_ease_in(const lv_anim_t* a) {
    return bezier_path(a, 0.42, 0, 1, 1);
}

int32_t lv_anim_path_ease_out(const lv_anim_t* a) {
    return bezier_path(a, 0, 0, 0.58, 1);
}

int32_t lv_anim_path_ease_in_out(const lv_anim_t* a) {
    return bezier_path(a, 0.42, 0, 0.58, 1);
}

int32_t lv_anim_path_step(const lv_anim_t* a) {
    // Holds the start value for the whole round and jumps at its end.
    return a->act_time >= a->duration ? a->end_value : a->start_value;
}

}  // extern "C"

namespace lv {

lv_timer_t* create_anim_timer() {
    lv_timer_t* timer = lv_timer_create(anim_timer_cb, LV_DEF_REFR_PERIOD, nullptr);
    // Paused until lv_anim_start has something to run.
    lv_timer_pause(timer);
    return timer;
}

}  // namespace lv
