#pragma once

// Input devices, read through their read callbacks by a timer inside lv_timer_handler.
#include "lv/lv_event.h"
#include "lv/lv_group.h"
#include "lv/lv_style.h"
#include "lv/lv_types.h"

#ifdef __cplusplus
extern "C" {
#endif

typedef enum {
    LV_INDEV_TYPE_NONE = 0,
    LV_INDEV_TYPE_POINTER,
    LV_INDEV_TYPE_KEYPAD,
    LV_INDEV_TYPE_BUTTON,
    LV_INDEV_TYPE_ENCODER,
} lv_indev_type_t;

typedef enum {
    LV_INDEV_STATE_RELEASED = 0,
    LV_INDEV_STATE_PRESSED,
} lv_indev_state_t;

typedef enum {
    LV_INDEV_MODE_NONE = 0,
    LV_INDEV_MODE_TIMER,
    LV_INDEV_MODE_EVENT,
} lv_indev_mode_t;

// What a read callback reports.
typedef struct {
    lv_point_t point;
    uint32_t key;
    uint32_t btn_id;
    int16_t enc_diff;
    lv_indev_state_t state;
    bool continue_reading;  // read again at once
} lv_indev_data_t;

typedef void (*lv_indev_read_cb_t)(lv_indev_t* indev, lv_indev_data_t* data);

lv_indev_t* lv_indev_create(void);
void lv_indev_delete(lv_indev_t* indev);
// The callbacks see LV_EVENT_DELETE when the device is deleted (lv_deinit deletes every device), and
// PRESSED, RELEASED, SHORT_CLICKED, CLICKED, LONG_PRESSED and LONG_PRESSED_REPEAT, with the object as the
// param, before the object does. The target is the device.
void lv_indev_add_event_cb(lv_indev_t* indev, lv_event_cb_t event_cb, lv_event_code_t filter,
                           void* user_data);
lv_indev_t* lv_indev_get_next(lv_indev_t* indev);
// Reads now.
void lv_indev_read(lv_indev_t* indev);
lv_timer_t* lv_indev_get_read_timer(lv_indev_t* indev);
void lv_indev_set_mode(lv_indev_t* indev, lv_indev_mode_t mode);
lv_indev_mode_t lv_indev_get_mode(lv_indev_t* indev);

void lv_indev_set_type(lv_indev_t* indev, lv_indev_type_t indev_type);
lv_indev_type_t lv_indev_get_type(const lv_indev_t* indev);
void lv_indev_set_read_cb(lv_indev_t* indev, lv_indev_read_cb_t read_cb);
void lv_indev_set_user_data(lv_indev_t* indev, void* user_data);
void* lv_indev_get_user_data(const lv_indev_t* indev);
void lv_indev_set_driver_data(lv_indev_t* indev, void* driver_data);
void* lv_indev_get_driver_data(const lv_indev_t* indev);
void lv_indev_set_display(lv_indev_t* indev, lv_display_t* disp);
lv_display_t* lv_indev_get_display(const lv_indev_t* indev);
void lv_indev_set_long_press_time(lv_indev_t* indev, uint16_t long_press_time);
void lv_indev_set_scroll_limit(lv_indev_t* indev, uint8_t scroll_limit);
void lv_indev_set_scroll_throw(lv_indev_t* indev, uint8_t scroll_throw);
// Only for keypads and encoders; ignored for other types, so set the type first.
void lv_indev_set_group(lv_indev_t* indev, lv_group_t* group);
lv_group_t* lv_indev_get_group(const lv_indev_t* indev);

lv_indev_state_t lv_indev_get_state(const lv_indev_t* indev);
// The logical point of a pointer; other types give (-1, -1).
void lv_indev_get_point(const lv_indev_t* indev, lv_point_t* point);
uint32_t lv_indev_get_key(const lv_indev_t* indev);
lv_dir_t lv_indev_get_scroll_dir(const lv_indev_t* indev);
// The direction of the last swipe (LV_EVENT_GESTURE) of a pointer.
lv_dir_t lv_indev_get_gesture_dir(const lv_indev_t* indev);
lv_obj_t* lv_indev_get_scroll_obj(const lv_indev_t* indev);

// The input device being processed, NULL outside input processing.
lv_indev_t* lv_indev_active(void);
lv_obj_t* lv_indev_get_active_obj(void);
// A disabled input device is not read; NULL applies to all.
void lv_indev_enable(lv_indev_t* indev, bool enable);
// Forgets the pressed object (obj NULL: any); a press still held is ignored until its release.
void lv_indev_reset(lv_indev_t* indev, lv_obj_t* obj);
void lv_indev_reset_long_press(lv_indev_t* indev);
// Presses are ignored until the next release.
void lv_indev_wait_release(lv_indev_t* indev);
// The topmost visible clickable object under point in obj's subtree.
lv_obj_t* lv_indev_search_obj(lv_obj_t* obj, lv_point_t* point);

#ifdef __cplusplus
}
#endif
