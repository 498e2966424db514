#include "lvgl.h"

// No font is built in yet: the default font is "none" until the renderer's fonts provide one.
extern "C" const lv_font_t* lv_font_default(void) {
    return nullptr;
}
