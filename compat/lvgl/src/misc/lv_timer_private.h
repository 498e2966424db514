#pragma once

#include <cstdint>

#include "lvgl.h"

struct lv_timer_t {
    uint32_t period = 0;
    uint32_t last_run = 0;
    lv_timer_cb_t timer_cb = nullptr;
    void* user_data = nullptr;
    int32_t repeat_count = -1;
    bool paused = false;
    bool auto_delete = true;
    uint32_t run_id = 0;  // the handler call it last ran in
};
