#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "lvgl.h"

struct lv_event_dsc_t {
    lv_event_cb_t cb = nullptr;
    void* user_data = nullptr;
    uint32_t filter = 0;
    bool removed = false;
};

struct lv_event_t {
    void* current_target = nullptr;
    void* original_target = nullptr;
    lv_event_code_t code = LV_EVENT_ALL;
    void* user_data = nullptr;
    void* param = nullptr;
    lv_event_t* prev = nullptr;  // the dispatch this one runs inside
    bool deleted = false;
    bool stop_processing = false;
    bool stop_bubbling = false;
};

namespace lv {

// Marks the dispatches in progress whose target is obj, so they stop.
void event_mark_deleted(const lv_obj_t* obj);

// Adds a callback to a target's list, as every lv_*_add_event_cb does; answers its descriptor.
lv_event_dsc_t* add_event_dsc(std::vector<std::shared_ptr<lv_event_dsc_t>>& callbacks, lv_event_cb_t cb,
                              lv_event_code_t filter, void* user_data);

// Runs the callbacks of a target that is no object (an input device, a display): the pre-process ones, then
// the others.
lv_result_t send_to_callbacks(void* target, std::vector<std::shared_ptr<lv_event_dsc_t>> callbacks,
                              lv_event_code_t code, void* param);

}  // namespace lv
