#pragma once

// Periodic callbacks run by lv_timer_handler, newest timer first.
#include "lv/lv_types.h"

#ifdef __cplusplus
extern "C" {
#endif

typedef void (*lv_timer_cb_t)(lv_timer_t*);

#define LV_NO_TIMER_READY 0xFFFFFFFF

// Runs each due timer once; answers the ms until the next one is due (LV_NO_TIMER_READY when none).
uint32_t lv_timer_handler(void);

lv_timer_t* lv_timer_create(lv_timer_cb_t timer_xcb, uint32_t period, void* user_data);
// Safe inside any timer callback, its own included.
void lv_timer_delete(lv_timer_t* timer);
void lv_timer_pause(lv_timer_t* timer);
void lv_timer_resume(lv_timer_t* timer);
bool lv_timer_get_paused(lv_timer_t* timer);
void lv_timer_set_cb(lv_timer_t* timer, lv_timer_cb_t timer_cb);
void lv_timer_set_period(lv_timer_t* timer, uint32_t period);
void lv_timer_ready(lv_timer_t* timer);
void lv_timer_reset(lv_timer_t* timer);
// n > 0: runs n times, then is deleted (auto-delete) or paused; -1: forever.
void lv_timer_set_repeat_count(lv_timer_t* timer, int32_t repeat_count);
void lv_timer_set_auto_delete(lv_timer_t* timer, bool auto_delete);
void lv_timer_set_user_data(lv_timer_t* timer, void* user_data);
void* lv_timer_get_user_data(lv_timer_t* timer);
lv_timer_t* lv_timer_get_next(lv_timer_t* timer);

#ifdef __cplusplus
}
#endif
