#pragma once

// The display UI's fonts, in the library's own font format, named by their line height. Latin letters are
// DejaVu Sans; the text fonts (18, 22, 24 and 35 px) also hold the Chinese characters of the UI's texts.
#include "lvgl.h"

#ifdef __cplusplus
extern "C" {
#endif

LV_FONT_DECLARE(vormand_font_10)  // base line 2: the theme's default font, ASCII
LV_FONT_DECLARE(vormand_font_18)  // small text
LV_FONT_DECLARE(vormand_font_22)  // card subtitles and addresses
LV_FONT_DECLARE(vormand_font_24)  // base line 4: titles and the status bar's time
LV_FONT_DECLARE(vormand_font_35)  // large text
LV_FONT_DECLARE(vormand_font_79)  // base line 1: the clock's digits and ':' (DejaVu Sans Bold)

#ifdef __cplusplus
}
#endif
