#pragma once

// Line breaking and UTF-8 stepping shared by text measurement, labels and the letter renderer.
#include <cstdint>

#include "lvgl.h"

// Letters at which a line may be broken (after them).
#define LV_TXT_BREAK_CHARS " ,.;:-_)]}"

namespace lv {

// The letter at byte i of txt, moving i past it. A broken sequence gives 0 and moves i by one byte; the
// terminating NUL is never stepped over.
uint32_t text_utf8_next(const char* txt, uint32_t* i);
// The letter before byte i, moving i back to its first byte.
uint32_t text_utf8_prev(const char* txt, uint32_t* i);
// Byte index of the letter_id-th letter, and the number of letters in the first byte_id bytes.
uint32_t text_utf8_get_byte_id(const char* txt, uint32_t letter_id);
uint32_t text_utf8_get_char_id(const char* txt, uint32_t byte_id);
uint32_t text_utf8_get_length(const char* txt);
// Bytes of the UTF-8 sequence starting with this byte.
uint8_t text_utf8_size(const char* str);
// Letters that take no room on a line (control characters and invisible marks).
bool text_is_marker(uint32_t letter);

}  // namespace lv

// Bytes of txt that fill one line of max_width, including a line break that ends the line. used_width,
// when given, receives the line's width. At least one letter is taken so callers always advance.
uint32_t lv_text_get_next_line(const char* txt, const lv_font_t* font, int32_t letter_space,
                               int32_t max_width, int32_t* used_width, lv_text_flag_t flag);
