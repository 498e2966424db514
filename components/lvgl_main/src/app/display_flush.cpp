/*
 * Stands between LVGL and the real flush callback, so that drawing can go on while an atomic flag
 * keeps frames off the screen.
 */
#include "lvgl_main/app/display_flush.h"

#include <atomic>

namespace {

std::atomic<bool> flush_enabled = true;
lv_display_flush_cb_t fbdev_flush_cb = nullptr;

}  // namespace

void gated_flush_cb(lv_display_t* display, const lv_area_t* area, uint8_t* pixels) {
    if (flush_enabled && fbdev_flush_cb != nullptr) {
        fbdev_flush_cb(display, area, pixels);
        return;
    }
    // A dropped frame must still be reported finished, or LVGL would wait on it for ever.
    lv_display_flush_ready(display);
}

void set_gated_flush_target(lv_display_flush_cb_t flush) {
    fbdev_flush_cb = flush;
}

bool pause_display_flush() {
    bool enabled = true;
    // True only for the call that switches the flag; a second pause in a row gets false.
    return flush_enabled.compare_exchange_strong(enabled, false);
}

bool resume_display_flush() {
    bool enabled = false;
    return flush_enabled.compare_exchange_strong(enabled, true);
}

bool display_flush_enabled() {
    return flush_enabled;
}
