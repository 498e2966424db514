/*
 * Keeps the list of timers and runs the due ones from lv_timer_handler, which then answers how
 * long the caller may wait. The list and the marks of the current walk live in lv::global(),
 * because callbacks may create or delete timers, even the one that is running. The setters just
 * change fields, which the next walk reads.
 */
#include <algorithm>

#include "core/lv_global.h"
#include "misc/lv_timer_private.h"

namespace {

// Runs t when it is due; answers whether it ran.
bool run_if_due(lv_timer_t* t) {
    auto& g = lv::global();
    // Each timer runs once per handler call; one of period 0 is due again whenever the walk restarts.
    if (t->paused || (t->run_id == g.timer_run_id && t->period > 0)) return false;
    if (lv_tick_elaps(t->last_run) < t->period) return false;
    t->run_id = g.timer_run_id;
    // Set before the callback, so the period counts from the start of a run and not from its end.
    t->last_run = lv_tick_get();
    // A timer that used up its runs and was resumed only pauses (or goes) again.
    const int32_t runs_left = t->repeat_count;
    // Counted before the callback, so a repeat count set inside it holds for the test below. A
    // negative count is left alone and means no limit.
    if (t->repeat_count > 0) --t->repeat_count;
    g.running_timer = t;
    g.running_timer_deleted = false;
    if (t->timer_cb && runs_left != 0) t->timer_cb(t);
    // After the callback t may be gone; it must not be touched until this flag has been checked.
    const bool deleted = g.running_timer_deleted;
    g.running_timer = nullptr;
    if (!deleted && t->repeat_count == 0) {
        if (t->auto_delete) {
            lv_timer_delete(t);
        } else {
            t->paused = true;
        }
    }
    return true;
}

// A period of 100 with 30 elapsed gives 70, an overdue timer gives 0, and without an unpaused
// timer LV_NO_TIMER_READY stays.
uint32_t time_to_next() {
    uint32_t next = LV_NO_TIMER_READY;
    for (const lv_timer_t* t : lv::global().timers) {
        if (t->paused) continue;
        const uint32_t elapsed = lv_tick_elaps(t->last_run);
        next = std::min(next, elapsed >= t->period ? 0 : t->period - elapsed);
    }
    return next;
}

}  // namespace

extern "C" {

uint32_t lv_timer_handler(void) {
    auto& g = lv::global();
    // A call from inside a timer callback runs nothing.
    if (g.timer_handler_running) return 1;
    g.timer_handler_running = true;
    ++g.timer_run_id;
    // A timer created or deleted by a callback restarts the walk; those that ran are skipped.
    bool restart = true;
    while (restart) {
        restart = false;
        g.timer_list_changed = false;
        for (std::size_t i = 0; i < g.timers.size(); ++i) {
            if (run_if_due(g.timers[i]) && g.timer_list_changed) {
                restart = true;
                break;
            }
        }
    }
    g.timer_handler_running = false;
    lv::release_deleted_input();
    return time_to_next();
}

lv_timer_t* lv_timer_create(lv_timer_cb_t timer_xcb, uint32_t period, void* user_data) {
    auto& g = lv::global();
    auto* t = new lv_timer_t;
    t->timer_cb = timer_xcb;
    t->period = period;
    t->user_data = user_data;
    t->last_run = lv_tick_get();
    // New timers go to the front, so the newest is looked at first.
    lv::push_front(g.timers, t);
    g.timer_list_changed = true;
    return t;
}

void lv_timer_delete(lv_timer_t* timer) {
    auto& g = lv::global();
    auto it = std::find(g.timers.begin(), g.timers.end(), timer);
    // A pointer that is not in the list, null included, is ignored.
    if (it == g.timers.end()) return;
    g.timers.erase(it);
    g.timer_list_changed = true;
    if (g.running_timer == timer) g.running_timer_deleted = true;
    delete timer;
}

void lv_timer_pause(lv_timer_t* timer) {
    timer->paused = true;
}

// last_run is kept, so the time spent paused counts and the timer may be due at once.
void lv_timer_resume(lv_timer_t* timer) {
    timer->paused = false;
}

bool lv_timer_get_paused(lv_timer_t* timer) {
    return timer->paused;
}

void lv_timer_set_cb(lv_timer_t* timer, lv_timer_cb_t timer_cb) {
    timer->timer_cb = timer_cb;
}

void lv_timer_set_period(lv_timer_t* timer, uint32_t period) {
    timer->period = period;
}

void lv_timer_ready(lv_timer_t* timer) {
    // Makes the elapsed time one more than the period: at tick 500 with period 100, last_run
    // becomes 399.
    timer->last_run = lv_tick_get() - timer->period - 1;
}

void lv_timer_reset(lv_timer_t* timer) {
    timer->last_run = lv_tick_get();
}

void lv_timer_set_repeat_count(lv_timer_t* timer, int32_t repeat_count) {
    timer->repeat_count = repeat_count;
}

void lv_timer_set_auto_delete(lv_timer_t* timer, bool auto_delete) {
    timer->auto_delete = auto_delete;
}

void lv_timer_set_user_data(lv_timer_t* timer, void* user_data) {
    timer->user_data = user_data;
}

void* lv_timer_get_user_data(lv_timer_t* timer) {
    return timer->user_data;
}

// Null starts the walk. A deleted timer is no longer found and ends it, so fetch the next one
// before deleting.
lv_timer_t* lv_timer_get_next(lv_timer_t* timer) {
    auto& timers = lv::global().timers;
    if (!timer) return timers.empty() ? nullptr : timers.front();
    auto it = std::find(timers.begin(), timers.end(), timer);
    if (it == timers.end() || ++it == timers.end()) return nullptr;
    return *it;
}

}  // extern "C"
