#pragma once

// Measuring text: UTF-8 strings laid out in lines of a font, as labels wrap them.
#include "lv/lv_draw_label.h"
#include "lv/lv_font.h"
#include "lv/lv_types.h"

#ifdef __cplusplus
extern "C" {
#endif

// The size of text wrapped at max_width (no wrapping with LV_TEXT_FLAG_EXPAND): the widest line, and
// lines x line height + (lines - 1) x line_space. An empty text is one line high; a text ending in a line
// break gets the empty line after it.
void lv_text_get_size(lv_point_t* size_res, const char* text, const lv_font_t* font, int32_t letter_space,
                      int32_t line_space, int32_t max_width, lv_text_flag_t flag);

// The width of the first length bytes of txt on one line, without the letter space after the last letter.
int32_t lv_text_get_width(const char* txt, uint32_t length, const lv_font_t* font, int32_t letter_space);

#ifdef __cplusplus
}
#endif
