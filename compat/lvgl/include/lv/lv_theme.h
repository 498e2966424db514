#pragma once

// Themes: the styles every new object gets before its class constructor runs.
#include "lv/lv_color.h"
#include "lv/lv_font.h"
#include "lv/lv_types.h"

#ifdef __cplusplus
extern "C" {
#endif

// One theme for the process; calling it again with new values restyles the objects that use it.
lv_theme_t* lv_theme_default_init(lv_display_t* disp, lv_color_t color_primary, lv_color_t color_secondary,
                                  bool dark, const lv_font_t* font);
lv_theme_t* lv_theme_default_get(void);
bool lv_theme_default_is_inited(void);
void lv_theme_default_deinit(void);
lv_theme_t* lv_theme_get_from_obj(lv_obj_t* obj);
// Removes all of obj's styles, then applies the theme to obj alone.
void lv_theme_apply(lv_obj_t* obj);
const lv_font_t* lv_theme_get_font_normal(lv_obj_t* obj);
lv_color_t lv_theme_get_color_primary(lv_obj_t* obj);
lv_color_t lv_theme_get_color_secondary(lv_obj_t* obj);

#ifdef __cplusplus
}
#endif
