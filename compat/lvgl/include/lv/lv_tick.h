#pragma once

// The millisecond tick every time-out of the library is measured on.
#include "lv/lv_types.h"

#ifdef __cplusplus
extern "C" {
#endif

typedef uint32_t (*lv_tick_get_cb_t)(void);

// Safe to call from another thread than the one running lv_timer_handler.
void lv_tick_inc(uint32_t tick_period);
uint32_t lv_tick_get(void);
// Wrap-safe "now - prev_tick".
uint32_t lv_tick_elaps(uint32_t prev_tick);
// A tick source that replaces the counter of lv_tick_inc; NULL returns to the counter.
void lv_tick_set_cb(lv_tick_get_cb_t cb);

#ifdef __cplusplus
}
#endif
