/*
 * Starts the library's global state and takes it down again. lv_deinit empties the lists one after
 * another, and each loop ends only because deleting an entry also removes it from its list.
 */
#include <algorithm>

#include "core/lv_global.h"
#include "draw/sw/lv_draw_sw_letter.h"

extern "C" {

void lv_init(void) {
    auto& g = lv::global();
    if (g.initialized) {
        lv::warn("lv_init called again; ignored");
        return;
    }
    g.initialized = true;
    g.anim_timer = lv::create_anim_timer();
}

void lv_deinit(void) {
    auto& g = lv::global();
    if (!g.initialized) return;
    while (!g.displays.empty()) lv_display_delete(g.displays.back());
    while (!g.indevs.empty()) lv_indev_delete(g.indevs.back());
    while (!g.groups.empty()) lv_group_delete(g.groups.back());
    lv::release_deleted_input();
    lv_anim_delete_all();
    while (!g.timers.empty()) lv_timer_delete(g.timers.front());
    // The timers behind these two pointers went with the loop above; a later lv_init must not find
    // them.
    g.anim_timer = nullptr;
    g.async_delete_timer = nullptr;
    g.async_deletes.clear();
    lv_theme_default_deinit();
    lv::draw_sw::forget_decoded_glyphs();
    // The clock starts over with the next lv_init, as everything else does.
    g.tick.store(0, std::memory_order_relaxed);
    g.tick_cb.store(nullptr, std::memory_order_release);
    g.initialized = false;
}

bool lv_is_initialized(void) {
    return lv::global().initialized;
}

}  // extern "C"
