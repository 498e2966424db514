#pragma once

// Build settings of the library, fixed for the appliance.
#define LV_COLOR_DEPTH 32
#define LV_DPI_DEF 130
#define LV_DEF_REFR_PERIOD 33
#define LV_INDEV_DEF_READ_PERIOD 33
#define LV_USE_FLEX 1
