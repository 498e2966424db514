#pragma once

// The Linux framebuffer display driver.
#include "lv/lv_display.h"

#ifdef __cplusplus
extern "C" {
#endif

// An 800x480 display flushing to a framebuffer device once lv_linux_fbdev_set_file names one. Installs a
// CLOCK_MONOTONIC tick source for the whole library.
lv_display_t* lv_linux_fbdev_create(void);
// Opens and maps the device and takes its size, colour format (16, 24 or 32 bits per pixel) and dpi; on a
// failure the display keeps whatever it had and nothing is flushed to the device.
void lv_linux_fbdev_set_file(lv_display_t* disp, const char* file);
// Each flush also re-activates the screen information (for panels that need a nudge).
void lv_linux_fbdev_set_force_refresh(lv_display_t* disp, bool enabled);

#ifdef __cplusplus
}
#endif
