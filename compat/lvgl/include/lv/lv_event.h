#pragma once

// Events: callbacks per code or for all codes, run synchronously in registration order.
#include "lv/lv_types.h"

#ifdef __cplusplus
extern "C" {
#endif

typedef enum {
    LV_EVENT_ALL = 0,
    LV_EVENT_PRESSED,
    LV_EVENT_PRESSING,
    LV_EVENT_PRESS_LOST,
    LV_EVENT_SHORT_CLICKED,
    LV_EVENT_LONG_PRESSED,
    LV_EVENT_LONG_PRESSED_REPEAT,
    LV_EVENT_CLICKED,
    LV_EVENT_RELEASED,
    LV_EVENT_SCROLL_BEGIN,
    LV_EVENT_SCROLL_THROW_BEGIN,
    LV_EVENT_SCROLL_END,
    LV_EVENT_SCROLL,
    LV_EVENT_GESTURE,
    LV_EVENT_KEY,
    LV_EVENT_ROTARY,
    LV_EVENT_FOCUSED,
    LV_EVENT_DEFOCUSED,
    LV_EVENT_LEAVE,
    LV_EVENT_HIT_TEST,
    LV_EVENT_INDEV_RESET,
    LV_EVENT_HOVER_OVER,
    LV_EVENT_HOVER_LEAVE,
    LV_EVENT_COVER_CHECK,
    LV_EVENT_REFR_EXT_DRAW_SIZE,
    LV_EVENT_DRAW_MAIN_BEGIN,
    LV_EVENT_DRAW_MAIN,
    LV_EVENT_DRAW_MAIN_END,
    LV_EVENT_DRAW_POST_BEGIN,
    LV_EVENT_DRAW_POST,
    LV_EVENT_DRAW_POST_END,
    LV_EVENT_DRAW_TASK_ADDED,
    LV_EVENT_VALUE_CHANGED,
    LV_EVENT_INSERT,
    LV_EVENT_REFRESH,
    LV_EVENT_READY,
    LV_EVENT_CANCEL,
    LV_EVENT_CREATE,
    LV_EVENT_DELETE,
    LV_EVENT_CHILD_CHANGED,
    LV_EVENT_CHILD_CREATED,
    LV_EVENT_CHILD_DELETED,
    LV_EVENT_SCREEN_UNLOAD_START,
    LV_EVENT_SCREEN_LOAD_START,
    LV_EVENT_SCREEN_LOADED,
    LV_EVENT_SCREEN_UNLOADED,
    LV_EVENT_SIZE_CHANGED,
    LV_EVENT_STYLE_CHANGED,
    LV_EVENT_LAYOUT_CHANGED,
    LV_EVENT_GET_SELF_SIZE,
    LV_EVENT_INVALIDATE_AREA,
    LV_EVENT_RESOLUTION_CHANGED,
    LV_EVENT_COLOR_FORMAT_CHANGED,
    LV_EVENT_REFR_REQUEST,
    LV_EVENT_REFR_START,
    LV_EVENT_REFR_READY,
    LV_EVENT_RENDER_START,
    LV_EVENT_RENDER_READY,
    LV_EVENT_FLUSH_START,
    LV_EVENT_FLUSH_FINISH,
    LV_EVENT_FLUSH_WAIT_START,
    LV_EVENT_FLUSH_WAIT_FINISH,
    LV_EVENT_VSYNC,
    LV_EVENT_LAST,
    // A flag of a callback's filter: the callback runs before the class handler. Never an event's code.
    LV_EVENT_PREPROCESS = 0x8000,
} lv_event_code_t;

typedef void (*lv_event_cb_t)(lv_event_t* e);

// The param of LV_EVENT_HIT_TEST: set res to tell whether point hits the object.
typedef struct {
    const lv_point_t* point;
    bool res;
} lv_hit_test_info_t;

// The filter is one code or LV_EVENT_ALL, optionally OR-ed with LV_EVENT_PREPROCESS.
lv_event_dsc_t* lv_obj_add_event_cb(lv_obj_t* obj, lv_event_cb_t event_cb, lv_event_code_t filter,
                                    void* user_data);
// Removes the first entry with that callback, whatever its user data.
bool lv_obj_remove_event_cb(lv_obj_t* obj, lv_event_cb_t event_cb);
// Removes every matching entry and answers how many.
uint32_t lv_obj_remove_event_cb_with_user_data(lv_obj_t* obj, lv_event_cb_t event_cb, void* user_data);
bool lv_obj_remove_event_dsc(lv_obj_t* obj, lv_event_dsc_t* dsc);
bool lv_obj_remove_event(lv_obj_t* obj, uint32_t index);
uint32_t lv_obj_get_event_count(lv_obj_t* obj);
lv_event_dsc_t* lv_obj_get_event_dsc(lv_obj_t* obj, uint32_t index);
lv_event_cb_t lv_event_dsc_get_cb(lv_event_dsc_t* dsc);
void* lv_event_dsc_get_user_data(lv_event_dsc_t* dsc);

// Synchronous and re-entrant; LV_RESULT_INVALID when the object was deleted during the dispatch.
lv_result_t lv_obj_send_event(lv_obj_t* obj, lv_event_code_t event_code, void* param);
// Runs the event handler of class_p's base class (for class handlers).
lv_result_t lv_obj_event_base(const lv_obj_class_t* class_p, lv_event_t* e);

void* lv_event_get_target(lv_event_t* e);
void* lv_event_get_current_target(lv_event_t* e);
lv_obj_t* lv_event_get_target_obj(lv_event_t* e);
lv_obj_t* lv_event_get_current_target_obj(lv_event_t* e);
// The code without LV_EVENT_PREPROCESS.
lv_event_code_t lv_event_get_code(lv_event_t* e);
void* lv_event_get_param(lv_event_t* e);
void* lv_event_get_user_data(lv_event_t* e);
// The param of input events, of KEY (the key's uint32_t*), of focus and of scroll events; otherwise NULL.
lv_indev_t* lv_event_get_indev(lv_event_t* e);
uint32_t lv_event_get_key(lv_event_t* e);
lv_anim_t* lv_event_get_scroll_anim(lv_event_t* e);
// The later callbacks of this dispatch are skipped.
void lv_event_stop_processing(lv_event_t* e);
void lv_event_stop_bubbling(lv_event_t* e);
uint32_t lv_event_register_id(void);

#ifdef __cplusplus
}
#endif
