#pragma once

#include "lvgl.h"

// The gate in front of the framebuffer: while it is paused (a user program owns the screen), LVGL still
// renders but every flush is acknowledged without touching the framebuffer.

// The display's flush callback: forwards to the driver's own flush (saved by the UI app) while the gate is
// open, otherwise only reports the flush done. UI thread.
void gated_flush_cb(lv_display_t* display, const lv_area_t* area, uint8_t* pixels);
// The driver's flush that gated_flush_cb forwards to; nothing is forwarded while it is null.
void set_gated_flush_target(lv_display_flush_cb_t flush);
// Close and open the gate; each answers whether it changed the gate, so pausing twice needs one resume.
// Callable from any thread.
bool pause_display_flush();
bool resume_display_flush();
// Whether the gate is open (frames reach the framebuffer).
bool display_flush_enabled();
