#include <unordered_map>

#include "misc/lv_timer_private.h"

namespace {

struct AsyncCall {
    lv_async_cb_t cb;
    void* user_data;
};

// The pending calls by their timers; a record of a timer that lv_deinit dropped stays until that timer's
// address is used again.
std::unordered_map<const lv_timer_t*, AsyncCall>& pending_calls() {
    static std::unordered_map<const lv_timer_t*, AsyncCall> calls;
    return calls;
}

// The timer goes after this run (repeat count 1, auto-delete).
void async_timer_cb(lv_timer_t* timer) {
    const auto it = pending_calls().find(timer);
    if (it == pending_calls().end()) return;
    const AsyncCall call = it->second;
    pending_calls().erase(it);
    call.cb(call.user_data);
}

}  // namespace

extern "C" {

lv_result_t lv_async_call(lv_async_cb_t async_xcb, void* user_data) {
    lv_timer_t* timer = lv_timer_create(async_timer_cb, 0, nullptr);
    lv_timer_set_repeat_count(timer, 1);
    pending_calls()[timer] = {async_xcb, user_data};
    return LV_RESULT_OK;
}

lv_result_t lv_async_call_cancel(lv_async_cb_t async_xcb, void* user_data) {
    lv_result_t res = LV_RESULT_INVALID;
    lv_timer_t* timer = lv_timer_get_next(nullptr);
    while (timer) {
        lv_timer_t* next = lv_timer_get_next(timer);
        const auto it = pending_calls().find(timer);
        if (timer->timer_cb == async_timer_cb && it != pending_calls().end() && it->second.cb == async_xcb &&
            it->second.user_data == user_data) {
            pending_calls().erase(it);
            lv_timer_delete(timer);
            res = LV_RESULT_OK;
        }
        timer = next;
    }
    return res;
}

}  // extern "C"
