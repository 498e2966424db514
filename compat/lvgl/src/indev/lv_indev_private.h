#pragma once

#include <memory>
#include <vector>

#include "lvgl.h"
#include "misc/lv_event_private.h"

struct lv_indev_t {
    lv_indev_type_t type = LV_INDEV_TYPE_NONE;
    lv_indev_read_cb_t read_cb = nullptr;
    void* user_data = nullptr;
    void* driver_data = nullptr;
    lv_display_t* disp = nullptr;
    lv_timer_t* read_timer = nullptr;
    lv_group_t* group = nullptr;
    lv_indev_mode_t mode = LV_INDEV_MODE_TIMER;
    bool enabled = true;
    bool reset_query = false;
    bool wait_release = false;
    uint16_t long_press_time = 400;
    uint16_t long_press_repeat_time = 100;
    uint8_t scroll_limit = 10;
    uint8_t scroll_throw = 10;

    lv_indev_state_t state = LV_INDEV_STATE_RELEASED;  // the last state taken in
    uint32_t pr_timestamp = 0;
    uint32_t longpr_rep_timestamp = 0;
    bool long_pr_sent = false;

    lv_point_t last_raw_point{};
    lv_point_t act_point{-1, -1};
    lv_obj_t* act_obj = nullptr;   // the pressed object
    lv_obj_t* last_obj = nullptr;  // the object pressed before, for click-focus
    lv_obj_t* hovered_obj = nullptr;
    lv_obj_t* scroll_obj = nullptr;  // the object a drag scrolls
    lv_dir_t scroll_dir = LV_DIR_NONE;
    lv_point_t last_point{};         // the point of the read before
    lv_point_t vect{};               // the movement since that read
    lv_point_t scroll_sum{};         // the movement since the press, until a scroll starts
    lv_point_t scroll_throw_vect{};  // the smoothed movement that a release throws on

    lv_point_t gesture_sum{};  // the motion of the swipe so far
    lv_dir_t gesture_dir = LV_DIR_NONE;
    bool gesture_sent = false;
    uint8_t gesture_limit = 50;
    uint8_t gesture_min_velocity = 3;

    uint32_t last_key = 0;

    std::vector<std::shared_ptr<lv_event_dsc_t>> events;
};

namespace lv {

// Forgets obj in every input device (it is being deleted or disabled).
void indev_forget_obj(const lv_obj_t* obj);

// A pointer drag: finds the object to scroll once the movement passes the scroll limit, then scrolls it.
void indev_scroll_handler(lv_indev_t* indev);
// After the release: the throw (momentum or snap) until the scroll ends with LV_EVENT_SCROLL_END.
void indev_scroll_throw_handler(lv_indev_t* indev);

}  // namespace lv
