#pragma once

// The release of the library this interface follows.
#define LVGL_VERSION_MAJOR 9
#define LVGL_VERSION_MINOR 2
#define LVGL_VERSION_PATCH 2
#define LVGL_VERSION_INFO ""

// Whether the library is at least version x.y.z.
#define LV_VERSION_CHECK(x, y, z) \
    (x == LVGL_VERSION_MAJOR &&   \
     (y < LVGL_VERSION_MINOR || (y == LVGL_VERSION_MINOR && z <= LVGL_VERSION_PATCH)))
