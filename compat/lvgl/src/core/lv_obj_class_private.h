#pragma once

// The class table of object types: each widget type is one record, chained to its base class.
#include <cstdint>

#include "lvgl.h"

enum {
    LV_OBJ_CLASS_EDITABLE_INHERIT = 0,
    LV_OBJ_CLASS_EDITABLE_TRUE = 1,
    LV_OBJ_CLASS_EDITABLE_FALSE = 2,
};

enum {
    LV_OBJ_CLASS_GROUP_DEF_INHERIT = 0,
    LV_OBJ_CLASS_GROUP_DEF_TRUE = 1,
    LV_OBJ_CLASS_GROUP_DEF_FALSE = 2,
};

struct lv_obj_class_t {
    const lv_obj_class_t* base_class;
    // Constructors run base first, destructors derived first.
    void (*constructor_cb)(const lv_obj_class_t* class_p, lv_obj_t* obj);
    void (*destructor_cb)(const lv_obj_class_t* class_p, lv_obj_t* obj);
    // Runs before the normal callbacks; it starts with lv_obj_event_base(own class, e). Drawing arrives here
    // as LV_EVENT_DRAW_MAIN and friends, and the self size as LV_EVENT_GET_SELF_SIZE (param lv_point_t*).
    void (*event_cb)(const lv_obj_class_t* class_p, lv_event_t* e);
    const char* name;
    int32_t width_def;
    int32_t height_def;
    uint32_t editable : 2;
    uint32_t group_def : 2;
    uint32_t theme_inheritable : 1;
};

namespace lv {

// Creates an object of any class: theme styles, then the constructors, then the parent is told.
lv_obj_t* create_obj(const lv_obj_class_t* class_p, lv_obj_t* parent);
bool class_is_editable(const lv_obj_class_t* class_p);
bool class_is_group_default(const lv_obj_class_t* class_p);

}  // namespace lv
