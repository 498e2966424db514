#pragma once

#include <atomic>
#include <memory>
#include <vector>

#include "../misc/lv_event_private.h"
#include "lvgl.h"

struct lv_display_t {
    int32_t hor_res = 0;  // physical, unrotated
    int32_t ver_res = 0;
    int32_t dpi = LV_DPI_DEF;
    lv_display_rotation_t rotation = LV_DISPLAY_ROTATION_0;
    lv_color_format_t color_format = LV_COLOR_FORMAT_NATIVE;
    lv_display_render_mode_t render_mode = LV_DISPLAY_RENDER_MODE_PARTIAL;
    lv_draw_buf_t* buf_1 = nullptr;  // the buffers set, over _static_buf1 and _static_buf2; buf_2 may be NULL
    lv_draw_buf_t* buf_2 = nullptr;
    lv_draw_buf_t* buf_act = nullptr;
    lv_draw_buf_t _static_buf1{};
    lv_draw_buf_t _static_buf2{};
    bool double_buffered = false;
    uint32_t buf_size = 0;
    lv_display_flush_cb_t flush_cb = nullptr;
    lv_display_flush_wait_cb_t flush_wait_cb = nullptr;
    std::atomic<int> flushing{0};  // until the flush callback acknowledges with lv_display_flush_ready
    bool flushing_last = false;    // the flush in progress is the last of its refresh
    bool rendering = false;        // invalidations while drawing are dropped
    lv_timer_t* refr_timer = nullptr;
    lv_theme_t* theme = nullptr;
    std::vector<lv_obj_t*> screens;
    lv_obj_t* act_scr = nullptr;
    lv_obj_t* bottom_layer = nullptr;
    lv_obj_t* top_layer = nullptr;
    lv_obj_t* sys_layer = nullptr;
    void* driver_data = nullptr;
    void (*driver_delete_cb)(lv_display_t* disp) = nullptr;  // frees a driver's data with the display
    void* user_data = nullptr;
    std::vector<std::shared_ptr<lv_event_dsc_t>> events;
    bool invalidation_enabled = true;
    std::vector<lv_area_t> inv_areas;   // to redraw at the next refresh
    std::vector<lv_area_t> last_areas;  // redrawn by the last refresh (two buffers in DIRECT mode)
    uint32_t last_activity_time = 0;
};

namespace lv {

// Marks area (NULL: the whole screen) for the next refresh and wakes the refresh timer.
void display_invalidate(lv_display_t* disp, const lv_area_t* area);
// Lays out, renders what was invalidated and flushes it (lv_refr_now).
void display_refresh(lv_display_t* disp);
void display_screen_deleted(lv_display_t* disp, const lv_obj_t* screen);
// The display new screens are made on.
lv_display_t* display_for_new_screen();

}  // namespace lv
