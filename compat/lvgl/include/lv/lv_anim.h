#pragma once

// Animations: a value moved from start to end over time and handed to an exec callback.
#include "lv/lv_types.h"

#ifdef __cplusplus
extern "C" {
#endif

#define LV_ANIM_REPEAT_INFINITE 0xFFFFFFFF
#define LV_ANIM_PLAYTIME_INFINITE 0xFFFFFFFF

typedef enum {
    LV_ANIM_OFF = 0,
    LV_ANIM_ON = 1,
} lv_anim_enable_t;

typedef void (*lv_anim_exec_xcb_t)(void*, int32_t);
typedef void (*lv_anim_custom_exec_cb_t)(lv_anim_t*, int32_t);
typedef void (*lv_anim_start_cb_t)(lv_anim_t*);
typedef void (*lv_anim_completed_cb_t)(lv_anim_t*);
typedef void (*lv_anim_deleted_cb_t)(lv_anim_t*);
typedef int32_t (*lv_anim_get_value_cb_t)(lv_anim_t*);
typedef int32_t (*lv_anim_path_cb_t)(const lv_anim_t*);

typedef struct {
    int16_t x1;
    int16_t y1;
    int16_t x2;
    int16_t y2;
} lv_anim_bezier3_para_t;

// Set it up with lv_anim_init and the setters; lv_anim_start copies it into a live animation.
struct lv_anim_t {
    void* var;
    lv_anim_exec_xcb_t exec_cb;
    lv_anim_custom_exec_cb_t custom_exec_cb;
    lv_anim_start_cb_t start_cb;
    lv_anim_completed_cb_t completed_cb;
    lv_anim_deleted_cb_t deleted_cb;
    lv_anim_get_value_cb_t get_value_cb;
    void* user_data;
    lv_anim_path_cb_t path_cb;
    int32_t start_value;
    int32_t current_value;
    int32_t end_value;
    int32_t duration;
    int32_t act_time;  // negative while the delay runs
    uint32_t playback_delay;
    uint32_t playback_duration;
    uint32_t repeat_delay;
    uint32_t repeat_cnt;
    union {
        lv_anim_bezier3_para_t bezier3;
    } parameter;
    uint32_t last_timer_run;
    uint8_t playback_now : 1;
    uint8_t run_round : 1;
    uint8_t start_cb_called : 1;
    uint8_t early_apply : 1;
};

void lv_anim_init(lv_anim_t* a);
void lv_anim_set_var(lv_anim_t* a, void* var);
void lv_anim_set_exec_cb(lv_anim_t* a, lv_anim_exec_xcb_t exec_cb);
void lv_anim_set_custom_exec_cb(lv_anim_t* a, lv_anim_custom_exec_cb_t exec_cb);
void lv_anim_set_values(lv_anim_t* a, int32_t start, int32_t end);
void lv_anim_set_duration(lv_anim_t* a, uint32_t duration);
void lv_anim_set_time(lv_anim_t* a, uint32_t duration);
void lv_anim_set_delay(lv_anim_t* a, uint32_t delay);
void lv_anim_set_playback_duration(lv_anim_t* a, uint32_t duration);
void lv_anim_set_playback_time(lv_anim_t* a, uint32_t duration);
void lv_anim_set_playback_delay(lv_anim_t* a, uint32_t delay);
void lv_anim_set_repeat_count(lv_anim_t* a, uint32_t cnt);
void lv_anim_set_repeat_delay(lv_anim_t* a, uint32_t delay);
void lv_anim_set_path_cb(lv_anim_t* a, lv_anim_path_cb_t path_cb);
void lv_anim_set_start_cb(lv_anim_t* a, lv_anim_start_cb_t start_cb);
void lv_anim_set_completed_cb(lv_anim_t* a, lv_anim_completed_cb_t completed_cb);
void lv_anim_set_deleted_cb(lv_anim_t* a, lv_anim_deleted_cb_t deleted_cb);
void lv_anim_set_get_value_cb(lv_anim_t* a, lv_anim_get_value_cb_t get_value_cb);
void lv_anim_set_user_data(lv_anim_t* a, void* user_data);
void lv_anim_set_early_apply(lv_anim_t* a, bool en);
void* lv_anim_get_user_data(const lv_anim_t* a);
uint32_t lv_anim_get_delay(const lv_anim_t* a);
uint32_t lv_anim_get_playtime(const lv_anim_t* a);

// Answers the live copy, which is freed when the animation ends or is deleted.
lv_anim_t* lv_anim_start(const lv_anim_t* a);
// NULL is a wildcard for either argument; runs deleted_cb, never completed_cb.
bool lv_anim_delete(void* var, lv_anim_exec_xcb_t exec_cb);
void lv_anim_delete_all(void);
lv_anim_t* lv_anim_get(void* var, lv_anim_exec_xcb_t exec_cb);
uint16_t lv_anim_count_running(void);
lv_timer_t* lv_anim_get_timer(void);
// A "duration" that encodes a speed (px/s) and its bounds (ms), resolved against |end - start| at start.
uint32_t lv_anim_speed_clamped(uint32_t speed, uint32_t min_time, uint32_t max_time);
// The time of such a "duration" over start..end; a plain duration is answered unchanged.
uint32_t lv_anim_resolve_speed(uint32_t speed, int32_t start, int32_t end);

int32_t lv_anim_path_linear(const lv_anim_t* a);
int32_t lv_anim_path_ease_in(const lv_anim_t* a);
int32_t lv_anim_path_ease_out(const lv_anim_t* a);
int32_t lv_anim_path_ease_in_out(const lv_anim_t* a);
int32_t lv_anim_path_step(const lv_anim_t* a);

#ifdef __cplusplus
}
#endif
