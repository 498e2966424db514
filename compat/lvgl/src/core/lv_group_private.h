/*
 * The state behind a group handle: members in stepping order, the focus holder, the callbacks and
 * the settings that steer focus moves.
 */
#pragma once

#include <vector>

#include "lvgl.h"

struct lv_group_t {
    std::vector<lv_obj_t*> objs;
    lv_obj_t* focused = nullptr;
    lv_group_focus_cb_t focus_cb = nullptr;
    lv_group_edge_cb_t edge_cb = nullptr;
    bool frozen = false;
    bool deleted = false;  // emptied and waiting to be freed
    bool editing = false;
    bool wrap = true;
    lv_group_refocus_policy_t refocus_policy = LV_GROUP_REFOCUS_POLICY_PREV;
};
