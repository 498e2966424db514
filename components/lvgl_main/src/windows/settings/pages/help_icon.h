#pragma once

#include "lvgl.h"

// The Help page's nav icon (56 x 56), which the User page's nav button wears too.
const lv_image_dsc_t* settings_help_icon();
