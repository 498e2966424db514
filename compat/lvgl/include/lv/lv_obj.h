#pragma once

// Objects: the tree, z-order (later children on top), flags, states and user data.
#include "lv/lv_style.h"
#include "lv/lv_types.h"

#ifdef __cplusplus
extern "C" {
#endif

typedef enum {
    LV_OBJ_FLAG_HIDDEN = (1L << 0),
    LV_OBJ_FLAG_CLICKABLE = (1L << 1),
    LV_OBJ_FLAG_CLICK_FOCUSABLE = (1L << 2),
    LV_OBJ_FLAG_CHECKABLE = (1L << 3),
    LV_OBJ_FLAG_SCROLLABLE = (1L << 4),
    LV_OBJ_FLAG_SCROLL_ELASTIC = (1L << 5),
    LV_OBJ_FLAG_SCROLL_MOMENTUM = (1L << 6),
    LV_OBJ_FLAG_SCROLL_ONE = (1L << 7),
    LV_OBJ_FLAG_SCROLL_CHAIN_HOR = (1L << 8),
    LV_OBJ_FLAG_SCROLL_CHAIN_VER = (1L << 9),
    LV_OBJ_FLAG_SCROLL_CHAIN = (LV_OBJ_FLAG_SCROLL_CHAIN_HOR | LV_OBJ_FLAG_SCROLL_CHAIN_VER),
    LV_OBJ_FLAG_SCROLL_ON_FOCUS = (1L << 10),
    LV_OBJ_FLAG_SCROLL_WITH_ARROW = (1L << 11),
    LV_OBJ_FLAG_SNAPPABLE = (1L << 12),
    LV_OBJ_FLAG_PRESS_LOCK = (1L << 13),
    LV_OBJ_FLAG_EVENT_BUBBLE = (1L << 14),
    LV_OBJ_FLAG_GESTURE_BUBBLE = (1L << 15),
    LV_OBJ_FLAG_ADV_HITTEST = (1L << 16),
    LV_OBJ_FLAG_IGNORE_LAYOUT = (1L << 17),
    LV_OBJ_FLAG_FLOATING = (1L << 18),
    LV_OBJ_FLAG_SEND_DRAW_TASK_EVENTS = (1L << 19),
    LV_OBJ_FLAG_OVERFLOW_VISIBLE = (1L << 20),
    LV_OBJ_FLAG_FLEX_IN_NEW_TRACK = (1L << 21),
    LV_OBJ_FLAG_LAYOUT_1 = (1L << 23),
    LV_OBJ_FLAG_LAYOUT_2 = (1L << 24),
    LV_OBJ_FLAG_WIDGET_1 = (1L << 25),
    LV_OBJ_FLAG_WIDGET_2 = (1L << 26),
    LV_OBJ_FLAG_USER_1 = (1L << 27),
    LV_OBJ_FLAG_USER_2 = (1L << 28),
    LV_OBJ_FLAG_USER_3 = (1L << 29),
    LV_OBJ_FLAG_USER_4 = (1L << 30),
} lv_obj_flag_t;

// Classes are compared by address only.
extern const lv_obj_class_t lv_obj_class;

// parent NULL makes a screen of the default display's size.
lv_obj_t* lv_obj_create(lv_obj_t* parent);
// Recursive: LV_EVENT_DELETE reaches the parent before its children. NULL is ignored.
void lv_obj_delete(lv_obj_t* obj);
void lv_obj_clean(lv_obj_t* obj);
// Deletes at the next lv_timer_handler; cancelled when the object is deleted before.
void lv_obj_delete_async(lv_obj_t* obj);
bool lv_obj_is_valid(const lv_obj_t* obj);

lv_obj_t* lv_obj_get_parent(const lv_obj_t* obj);
// A negative index counts from the end (-1 is the last, topmost child); out of range gives NULL.
lv_obj_t* lv_obj_get_child(const lv_obj_t* obj, int32_t idx);
uint32_t lv_obj_get_child_count(const lv_obj_t* obj);
int32_t lv_obj_get_index(const lv_obj_t* obj);
void lv_obj_move_to_index(lv_obj_t* obj, int32_t index);
void lv_obj_move_foreground(lv_obj_t* obj);
void lv_obj_move_background(lv_obj_t* obj);
void lv_obj_set_parent(lv_obj_t* obj, lv_obj_t* parent);
lv_obj_t* lv_obj_get_screen(const lv_obj_t* obj);
lv_display_t* lv_obj_get_display(const lv_obj_t* obj);
lv_group_t* lv_obj_get_group(const lv_obj_t* obj);

// Exact class; lv_obj_has_class also accepts base classes.
bool lv_obj_check_type(const lv_obj_t* obj, const lv_obj_class_t* class_p);
bool lv_obj_has_class(const lv_obj_t* obj, const lv_obj_class_t* class_p);
const lv_obj_class_t* lv_obj_get_class(const lv_obj_t* obj);

void lv_obj_add_flag(lv_obj_t* obj, lv_obj_flag_t f);
void lv_obj_remove_flag(lv_obj_t* obj, lv_obj_flag_t f);
void lv_obj_update_flag(lv_obj_t* obj, lv_obj_flag_t f, bool v);
// True when all bits of f are set; lv_obj_has_flag_any when any is.
bool lv_obj_has_flag(const lv_obj_t* obj, lv_obj_flag_t f);
bool lv_obj_has_flag_any(const lv_obj_t* obj, lv_obj_flag_t f);

// Change the states and restyle; they send no event.
void lv_obj_add_state(lv_obj_t* obj, lv_state_t state);
void lv_obj_remove_state(lv_obj_t* obj, lv_state_t state);
void lv_obj_set_state(lv_obj_t* obj, lv_state_t state, bool v);
// True when any bit of state is set.
bool lv_obj_has_state(const lv_obj_t* obj, lv_state_t state);
lv_state_t lv_obj_get_state(const lv_obj_t* obj);

void lv_obj_set_user_data(lv_obj_t* obj, void* user_data);
void* lv_obj_get_user_data(lv_obj_t* obj);

void lv_obj_invalidate(const lv_obj_t* obj);
// Redraws the part of area (display coordinates) where obj can show.
void lv_obj_invalidate_area(const lv_obj_t* obj, const lv_area_t* area);
// Some part shows: not hidden itself or through an ancestor, not of zero size, not outside its ancestors and
// on a screen or layer being shown.
bool lv_obj_is_visible(const lv_obj_t* obj);
void lv_obj_set_ext_click_area(lv_obj_t* obj, int32_t size);
bool lv_obj_hit_test(lv_obj_t* obj, const lv_point_t* point);

#ifdef __cplusplus
}
#endif
