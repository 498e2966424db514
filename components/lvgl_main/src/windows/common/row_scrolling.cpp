/*
 * Measures how much of a widget's width lies inside an area, and plays a bounce that shifts a row
 * 50 pixels and brings it back. The caller's bouncing flag is true from start until the animation
 * is deleted and blocks a second bounce meanwhile, so the flag must outlive the animation.
 */
#include "lvgl_main/windows/common/row_scrolling.h"

#include <algorithm>

namespace {

constexpr int32_t bounce_distance = 50;
constexpr uint32_t bounce_ms = 200;

// What a running bounce needs; the animation owns it.
struct Bounce {
    int32_t home_x;
    int32_t sign;
    bool* bouncing;
};

void bounce_step(void* var, int32_t value) {
    auto* row = static_cast<lv_obj_t*>(var);
    // LVGL passes this callback just the row and the value, so the bounce data is found through
    // the running animation.
    const auto* bounce = static_cast<const Bounce*>(lv_anim_get_user_data(lv_anim_get(row, bounce_step)));
    // With home_x 10 and a value of 50, a forward bounce puts the row at -40 and a backward one at
    // 60.
    if (bounce) lv_obj_set_x(row, bounce->home_x - bounce->sign * value);
}

void bounce_completed(lv_anim_t* a) {
    const auto* bounce = static_cast<const Bounce*>(lv_anim_get_user_data(a));
    lv_obj_set_x(static_cast<lv_obj_t*>(a->var), bounce->home_x);
}

// Also runs when the row is deleted, so it leaves the row alone.
void bounce_deleted(lv_anim_t* a) {
    auto* bounce = static_cast<Bounce*>(lv_anim_get_user_data(a));
    *bounce->bouncing = false;
    delete bounce;
}

}  // namespace

int32_t visible_percent(lv_obj_t* obj, const lv_area_t& area) {
    lv_area_t coords;
    lv_obj_get_coords(obj, &coords);
    const int32_t width = lv_area_get_width(&coords);
    if (width <= 0) return 0;
    // Both ends are inclusive, hence the + 1: a widget at 0..99 in an area from 50 to 200 shows 99
    // - 50 + 1 = 50 pixels, or 50 percent. Without overlap the result is not positive and is
    // raised to 0.
    const int32_t visible = std::min(coords.x2, area.x2) - std::max(coords.x1, area.x1) + 1;
    return std::max(visible, 0) * 100 / width;
}

void start_edge_bounce(lv_obj_t* row, const lv_area_t& home, bool forward, bool* bouncing) {
    if (*bouncing) return;
    *bouncing = true;
    lv_anim_t a;
    lv_anim_init(&a);
    lv_anim_set_var(&a, row);
    lv_anim_set_values(&a, 0, bounce_distance);
    lv_anim_set_duration(&a, bounce_ms);
    lv_anim_set_playback_duration(&a, bounce_ms);
    lv_anim_set_exec_cb(&a, bounce_step);
    lv_anim_set_user_data(&a, new Bounce{home.x1, forward ? 1 : -1, bouncing});
    lv_anim_set_completed_cb(&a, bounce_completed);
    // LVGL calls this after a normal end and after an early removal, so the Bounce is freed once
    // in either case.
    lv_anim_set_deleted_cb(&a, bounce_deleted);
    lv_anim_start(&a);
}
