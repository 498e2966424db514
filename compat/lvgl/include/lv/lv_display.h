#pragma once

// Displays: screens, layers, resolution and rotation, and the buffers rendered frames are flushed from.
#include "lv/lv_color.h"
#include "lv/lv_draw_buf.h"
#include "lv/lv_event.h"
#include "lv/lv_types.h"

#ifdef __cplusplus
extern "C" {
#endif

typedef enum {
    LV_DISPLAY_ROTATION_0 = 0,
    LV_DISPLAY_ROTATION_90,
    LV_DISPLAY_ROTATION_180,
    LV_DISPLAY_ROTATION_270,
} lv_display_rotation_t;

typedef enum {
    LV_DISPLAY_RENDER_MODE_PARTIAL = 0,
    LV_DISPLAY_RENDER_MODE_DIRECT,
    LV_DISPLAY_RENDER_MODE_FULL,
} lv_display_render_mode_t;

typedef void (*lv_display_flush_cb_t)(lv_display_t* disp, const lv_area_t* area, uint8_t* px_map);
// Returns once the flush in progress is done; without it the library spins on the busy flag.
typedef void (*lv_display_flush_wait_cb_t)(lv_display_t* disp);

// Makes the bottom layer, the active screen, the top and the sys layer; the first display becomes the
// default.
lv_display_t* lv_display_create(int32_t hor_res, int32_t ver_res);
void lv_display_delete(lv_display_t* disp);
void lv_display_set_default(lv_display_t* disp);
lv_display_t* lv_display_get_default(void);
lv_display_t* lv_display_get_next(lv_display_t* disp);
// Of the display's own events the callbacks see LV_EVENT_DELETE, first thing when the display is deleted
// (lv_deinit deletes every display). The target is the display.
void lv_display_add_event_cb(lv_display_t* disp, lv_event_cb_t event_cb, lv_event_code_t filter,
                             void* user_data);

// Unrotated orientation.
void lv_display_set_resolution(lv_display_t* disp, int32_t hor_res, int32_t ver_res);
// Logical (rotated) size; NULL means the default display, no display gives 0.
int32_t lv_display_get_horizontal_resolution(const lv_display_t* disp);
int32_t lv_display_get_vertical_resolution(const lv_display_t* disp);
int32_t lv_display_get_physical_horizontal_resolution(const lv_display_t* disp);
int32_t lv_display_get_physical_vertical_resolution(const lv_display_t* disp);
// 90 and 270 swap the logical width and height; pixels are rotated by the flush.
void lv_display_set_rotation(lv_display_t* disp, lv_display_rotation_t rotation);
lv_display_rotation_t lv_display_get_rotation(lv_display_t* disp);
// Maps a logical area to physical coordinates.
void lv_display_rotate_area(lv_display_t* disp, lv_area_t* area);
void lv_display_set_dpi(lv_display_t* disp, int32_t dpi);
int32_t lv_display_get_dpi(const lv_display_t* disp);

void lv_display_set_color_format(lv_display_t* disp, lv_color_format_t color_format);
lv_color_format_t lv_display_get_color_format(lv_display_t* disp);
// buf2 NULL means one buffer; set the rotation and the colour format first.
void lv_display_set_buffers(lv_display_t* disp, void* buf1, void* buf2, uint32_t buf_size,
                            lv_display_render_mode_t render_mode);
void lv_display_set_render_mode(lv_display_t* disp, lv_display_render_mode_t render_mode);
bool lv_display_is_double_buffered(lv_display_t* disp);
lv_draw_buf_t* lv_display_get_buf_active(lv_display_t* disp);
void lv_display_set_flush_cb(lv_display_t* disp, lv_display_flush_cb_t flush_cb);
void lv_display_set_flush_wait_cb(lv_display_t* disp, lv_display_flush_wait_cb_t wait_cb);
// Must follow every flush: with one buffer the next render waits for it, with two the next flush.
void lv_display_flush_ready(lv_display_t* disp);
// In the flush callback: whether this is the last area of the refresh.
bool lv_display_flush_is_last(lv_display_t* disp);
lv_timer_t* lv_display_get_refr_timer(lv_display_t* disp);
void lv_display_enable_invalidation(lv_display_t* disp, bool en);
bool lv_display_is_invalidation_enabled(lv_display_t* disp);
// Refreshes now (layout, render and flush when something changed).
void lv_refr_now(lv_display_t* disp);

void lv_display_set_theme(lv_display_t* disp, lv_theme_t* th);
lv_theme_t* lv_display_get_theme(lv_display_t* disp);

lv_obj_t* lv_display_get_screen_active(lv_display_t* disp);
lv_obj_t* lv_display_get_layer_top(lv_display_t* disp);
lv_obj_t* lv_display_get_layer_sys(lv_display_t* disp);
lv_obj_t* lv_display_get_layer_bottom(lv_display_t* disp);
lv_obj_t* lv_screen_active(void);
lv_obj_t* lv_layer_top(void);
lv_obj_t* lv_layer_sys(void);
lv_obj_t* lv_layer_bottom(void);

void lv_display_set_driver_data(lv_display_t* disp, void* driver_data);
void* lv_display_get_driver_data(lv_display_t* disp);
void lv_display_set_user_data(lv_display_t* disp, void* user_data);
void* lv_display_get_user_data(lv_display_t* disp);
// Milliseconds since the last press or encoder step (NULL: the smallest of all displays).
uint32_t lv_display_get_inactive_time(const lv_display_t* disp);
void lv_display_trigger_activity(lv_display_t* disp);

#ifdef __cplusplus
}
#endif
