#pragma once

// Calls made once from a later lv_timer_handler, out of the callback that asks for them.
#include "lv/lv_types.h"

#ifdef __cplusplus
extern "C" {
#endif

typedef void (*lv_async_cb_t)(void*);

// Runs async_xcb(user_data) once at a later lv_timer_handler, through a one-shot timer of period 0.
lv_result_t lv_async_call(lv_async_cb_t async_xcb, void* user_data);
// Removes the pending calls of async_xcb with user_data; LV_RESULT_INVALID when there was none.
lv_result_t lv_async_call_cancel(lv_async_cb_t async_xcb, void* user_data);

#ifdef __cplusplus
}
#endif
