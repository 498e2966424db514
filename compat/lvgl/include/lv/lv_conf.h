#pragma once

// Build settings of the library, fixed for the appliance.
#define LV_COLOR_DEPTH 32
#define LV_DPI_DEF 130
#define LV_DEF_REFR_PERIOD 33
#define LV_USE_FLEX 1
#define LV_USE_FONT_PLACEHOLDER 1
// Where large constant data (font bitmaps) is placed; the default section.
#define LV_ATTRIBUTE_LARGE_CONST
#define LV_USE_SNAPSHOT 1
#define LV_USE_LINUX_FBDEV 1
// The framebuffer driver renders in this mode, 60 rows at a time into one buffer, and rotates in software
// only in PARTIAL mode.
#define LV_LINUX_FBDEV_RENDER_MODE LV_DISPLAY_RENDER_MODE_PARTIAL
#define LV_LINUX_FBDEV_BUFFER_SIZE 60
