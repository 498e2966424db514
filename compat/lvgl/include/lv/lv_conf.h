#pragma once

// Build settings of the library, fixed for the appliance.
#define LV_COLOR_DEPTH 32
#define LV_DPI_DEF 130
#define LV_DEF_REFR_PERIOD 33
#define LV_INDEV_DEF_READ_PERIOD 33
#define LV_USE_FLEX 1
#define LV_USE_FONT_PLACEHOLDER 1
// Where large constant data (font bitmaps) is placed; the default section.
#define LV_ATTRIBUTE_LARGE_CONST
