#pragma once

// The library's process-wide state: timers, animations, displays, input devices and groups.
#include <algorithm>
#include <atomic>
#include <cstdint>
#include <utility>
#include <vector>

#include "lvgl.h"

namespace lv {

struct AnimEntry;

struct Global {
    bool initialized = false;

    std::atomic<uint32_t> tick{0};
    std::atomic<lv_tick_get_cb_t> tick_cb{nullptr};

    std::vector<lv_timer_t*> timers;  // newest first
    bool timer_handler_running = false;
    bool timer_list_changed = false;
    uint32_t timer_run_id = 0;
    lv_timer_t* running_timer = nullptr;
    bool running_timer_deleted = false;

    std::vector<AnimEntry*> anims;  // newest first
    lv_timer_t* anim_timer = nullptr;
    int anim_walk_depth = 0;

    std::vector<lv_display_t*> displays;
    lv_display_t* default_display = nullptr;

    std::vector<lv_indev_t*> indevs;  // newest first
    lv_indev_t* active_indev = nullptr;
    // Deleted while input was being processed: unlinked at once, freed when the processing has ended.
    std::vector<lv_indev_t*> deleted_indevs;

    std::vector<lv_group_t*> groups;
    lv_group_t* default_group = nullptr;
    std::vector<lv_group_t*> deleted_groups;  // as deleted_indevs

    lv_event_t* event_stack = nullptr;  // the dispatches in progress, innermost first
    uint32_t last_event_id = LV_EVENT_LAST;

    std::vector<lv_obj_t*> async_deletes;
    lv_timer_t* async_delete_timer = nullptr;
};

Global& global();

// Puts value at the front of a newest-first list. (Appending and rotating, where inserting at the front
// trips GCC's null-dereference warning in optimised builds.)
template <class T>
T& push_front(std::vector<T>& list, T value) {
    list.push_back(std::move(value));
    std::rotate(list.begin(), list.end() - 1, list.end());
    return list.front();
}

// The timer that steps every animation; made by lv_init.
lv_timer_t* create_anim_timer();

// Whether input or an event is being processed, so what callbacks delete must outlive the call.
bool input_in_progress();
// Frees the input devices and groups deleted while input was processed (once nothing is processed).
void release_deleted_input();

// Warnings of the library for misuse it can survive.
void warn(const char* what);
// Misuse that the library itself would not survive: this one stays safe, but says so.
void error(const char* what);

}  // namespace lv
