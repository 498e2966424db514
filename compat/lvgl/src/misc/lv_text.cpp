/*
 * Measures UTF-8 text and finds where its lines break. lv_text_get_size walks the text line by
 * line: lv_text_get_next_line gives the bytes of a line by adding up words from next_word, and
 * lv_text_get_width then measures those bytes. Decoding goes through lv::text_utf8_next, which
 * returns a letter and moves a byte index past it. Indices and lengths are in bytes unless a name
 * says letter or char, and the functions keep no state between calls.
 */
#include "misc/lv_text_private.h"

#include <algorithm>
#include <climits>

namespace {

// Byte index 0 is a real result (even the first letter is too wide), so "none" needs a value of
// its own.
constexpr uint32_t kNoBreakFound = UINT32_MAX;

bool is_break_char(uint32_t letter) {
    for (const char* c = LV_TXT_BREAK_CHARS; *c != '\0'; ++c) {
        if (letter == static_cast<uint32_t>(*c)) return true;
    }
    return false;
}

bool is_continuation(char c) {
    return (static_cast<uint8_t>(c) & 0xC0) == 0x80;
}

// The next word of txt: letters up to a break character or a line break. Answers its bytes and puts its
// width (letter spaces included) in word_w. A word wider than max_width is split where it stops fitting
// only when force is set (it is the first word of its line); otherwise it answers 0 and the word moves
// to the next line.
uint32_t next_word(const char* txt, const lv_font_t* font, int32_t letter_space, int32_t max_width,
                   lv_text_flag_t flag, int32_t* word_w, bool force) {
    if (txt[0] == '\0') return 0;
    if (flag & LV_TEXT_FLAG_EXPAND) max_width = LV_COORD_MAX;
    const bool break_all = (flag & LV_TEXT_FLAG_BREAK_ALL) != 0;

    uint32_t i = 0;
    uint32_t i_next = 0;
    uint32_t letter = lv::text_utf8_next(txt, &i_next);
    uint32_t i_next_next = i_next;
    uint32_t letter_next = 0;
    int32_t cur_w = 0;
    uint32_t word_len = 0;
    uint32_t break_index = kNoBreakFound;

    while (txt[i] != '\0') {
        letter_next = lv::text_utf8_next(txt, &i_next_next);
        ++word_len;
        // The following letter is passed as well because kerning can change the width of this one.
        const int32_t letter_w = lv_font_get_glyph_width(font, letter, letter_next);
        cur_w += letter_w;
        if (letter_w > 0) cur_w += letter_space;
        // The letter space after the last letter does not count against the limit. With 10 px
        // letters, a space of 2 and max_width 30, "ab" needs 22 and "abc" 34, so break_index
        // becomes 2 and word_w stays at 24.
        if (break_index == kNoBreakFound && cur_w - letter_space > max_width) break_index = i;

        if (letter == '\n' || letter == '\r' || is_break_char(letter) || (break_all && i > 0)) {
            // A break character that starts the word is the word.
            if (i == 0 && break_index == kNoBreakFound) *word_w = cur_w;
            // Takes the break letter out of the count; 0 then means that it was the first letter.
            --word_len;
            break;
        }
        if (break_index == kNoBreakFound) *word_w = cur_w;
        i = i_next;
        i_next = i_next_next;
        letter = letter_next;
    }

    if (break_index == kNoBreakFound) {
        // A word that is just a break letter must be stepped over, or the caller would not
        // advance. For "ab\r\n" the result is 3, which puts the caller on the '\n', so the pair
        // ends one line and not two.
        if (word_len == 0 || (letter == '\r' && letter_next == '\n')) i = i_next;
        return i;
    }
    // With force the result can still be 0, when the very first letter is too wide;
    // lv_text_get_next_line handles that case.
    if (force) return break_index;
    *word_w = 0;
    return 0;
}

}  // namespace

namespace lv {

// The first byte gives the number of continuation bytes and the top bits of the letter, and each
// continuation byte adds six bits. For C3 A9, 0x03 shifted left by six plus 0x29 gives 0xE9.
uint32_t text_utf8_next(const char* txt, uint32_t* i) {
    const auto byte = [&](uint32_t k) { return static_cast<uint8_t>(txt[k]); };
    const uint8_t first = byte(*i);
    if (first < 0x80) {
        if (first != 0) ++*i;
        return first;
    }
    uint32_t extra = 0;
    uint32_t result = 0;
    if ((first & 0xE0) == 0xC0) {
        extra = 1;
        result = first & 0x1Fu;
    } else if ((first & 0xF0) == 0xE0) {
        extra = 2;
        result = first & 0x0Fu;
    } else if ((first & 0xF8) == 0xF0) {
        extra = 3;
        result = first & 0x07u;
    } else {
        ++*i;  // not the start of a sequence
        return 0;
    }
    ++*i;
    for (uint32_t k = 0; k < extra; ++k) {
        // A NUL is not a continuation byte either, so a sequence cut off by the end of the text
        // stops in front of the terminator.
        if (!is_continuation(txt[*i])) return 0;
        result = (result << 6) | (byte(*i) & 0x3Fu);
        ++*i;
    }
    return result;
}

// Steps back over at most three continuation bytes, the most a sequence can have, then decodes
// forward on a copy of the index so that i ends on the first byte.
uint32_t text_utf8_prev(const char* txt, uint32_t* i) {
    if (*i == 0) return 0;
    uint32_t start = *i - 1;
    for (int n = 0; n < 3 && start > 0 && is_continuation(txt[start]); ++n) --start;
    uint32_t probe = start;
    const uint32_t letter = text_utf8_next(txt, &probe);
    *i = start;
    return letter;
}

uint32_t text_utf8_get_byte_id(const char* txt, uint32_t letter_id) {
    uint32_t byte_id = 0;
    for (uint32_t n = 0; n < letter_id && txt[byte_id] != '\0'; ++n) byte_id += text_utf8_size(&txt[byte_id]);
    return byte_id;
}

// A byte_id inside a sequence counts that letter as a whole: byte 1 of a two-byte letter gives 1.
uint32_t text_utf8_get_char_id(const char* txt, uint32_t byte_id) {
    uint32_t i = 0;
    uint32_t count = 0;
    while (i < byte_id && txt[i] != '\0') {
        text_utf8_next(txt, &i);
        ++count;
    }
    return count;
}

uint32_t text_utf8_get_length(const char* txt) {
    uint32_t i = 0;
    uint32_t count = 0;
    while (txt[i] != '\0') {
        text_utf8_next(txt, &i);
        ++count;
    }
    return count;
}

uint8_t text_utf8_size(const char* str) {
    const auto first = static_cast<uint8_t>(str[0]);
    if (first < 0x80) return 1;
    if ((first & 0xE0) == 0xC0) return 2;
    if ((first & 0xF0) == 0xE0) return 3;
    if ((first & 0xF8) == 0xF0) return 4;
    return 1;
}

// The 0 that text_utf8_next returns for a broken sequence falls under the first test, as do line
// breaks.
bool text_is_marker(uint32_t letter) {
    return letter < 0x20 || letter == 0x061C || letter == 0x115F || letter == 0x1160 ||
           (letter >= 0x180B && letter <= 0x180E) || (letter >= 0x200B && letter <= 0x200F) ||
           (letter >= 0x2028 && letter <= 0x202F) || (letter >= 0x205F && letter <= 0x206F) ||
           letter == 0xFEFF || letter == 0xF8FF;
}

}  // namespace lv

// Each word uses up part of max_width. With 10 px letters, no letter space and max_width 30, "ab
// cd" takes "ab" (20) and the space (10); nothing is left, so the line is 3 bytes and "cd" starts
// the next one.
uint32_t lv_text_get_next_line(const char* txt, const lv_font_t* font, int32_t letter_space,
                               int32_t max_width, int32_t* used_width, lv_text_flag_t flag) {
    if (used_width) *used_width = 0;
    if (!txt || txt[0] == '\0' || !font) return 0;
    if (flag & LV_TEXT_FLAG_EXPAND) max_width = LV_COORD_MAX;

    int32_t line_w = 0;
    uint32_t i = 0;
    while (txt[i] != '\0' && max_width > 0) {
        int32_t word_w = 0;
        const uint32_t advance = next_word(&txt[i], font, letter_space, max_width, flag, &word_w, i == 0);
        max_width -= word_w;
        line_w += word_w;
        if (advance == 0) break;
        i += advance;
        // A line break at the start is a line of its own, so the text after it must not be added.
        if (txt[0] == '\n' || txt[0] == '\r') break;
        if (txt[i] == '\n' || txt[i] == '\r') {
            ++i;  // the line break belongs to this line
            break;
        }
    }
    // Nothing fitted, or max_width was not positive: one letter is taken anyway, and used_width
    // may then exceed max_width.
    if (i == 0) {
        const uint32_t letter = lv::text_utf8_next(txt, &i);
        if (i == 0) i = 1;
        line_w = lv_font_get_glyph_width(font, letter, '\0');
    }
    if (used_width) *used_width = line_w;
    return i;
}

extern "C" {

// length is in bytes. Glyphs without width add no letter space either, so three 10 px letters with
// a space of 2 give 36 - 2 = 34.
int32_t lv_text_get_width(const char* txt, uint32_t length, const lv_font_t* font, int32_t letter_space) {
    if (!txt || !font || txt[0] == '\0') return 0;
    int32_t width = 0;
    uint32_t i = 0;
    while (i < length && txt[i] != '\0') {
        const uint32_t letter = lv::text_utf8_next(txt, &i);
        uint32_t peek = i;
        const uint32_t letter_next = lv::text_utf8_next(txt, &peek);
        const int32_t char_width = lv_font_get_glyph_width(font, letter, letter_next);
        if (char_width > 0) width += char_width + letter_space;
    }
    // No letter space after the last letter: centred text stays centred.
    if (width > 0) width -= letter_space;
    return width;
}

void lv_text_get_size(lv_point_t* size_res, const char* text, const lv_font_t* font, int32_t letter_space,
                      int32_t line_space, int32_t max_width, lv_text_flag_t flag) {
    size_res->x = 0;
    size_res->y = 0;
    if (!text || !font) return;
    if (flag & LV_TEXT_FLAG_EXPAND) max_width = LV_COORD_MAX;

    const int32_t letter_height = lv_font_get_line_height(font);
    uint32_t line_start = 0;
    while (text[line_start] != '\0') {
        const uint32_t line_end = line_start + lv_text_get_next_line(&text[line_start], font, letter_space,
                                                                     max_width, nullptr, flag);
        // Summed in 64 bits so that the test itself cannot overflow; text that is too tall keeps
        // the size reached so far.
        if (int64_t{size_res->y} + letter_height + line_space > INT32_MAX) return;
        size_res->y += letter_height + line_space;
        size_res->x = std::max(
            size_res->x, lv_text_get_width(&text[line_start], line_end - line_start, font, letter_space));
        line_start = line_end;
    }
    // A line break at the end opens one more, empty line. "ab\n" with a height of 20 and a line
    // space of 4 gives 48, less the last line space: 44.
    if (line_start != 0 && (text[line_start - 1] == '\n' || text[line_start - 1] == '\r'))
        size_res->y += letter_height + line_space;
    // Empty text still gets the height of one line.
    if (size_res->y == 0) {
        size_res->y = letter_height;
    } else {
        size_res->y -= line_space;
    }
}

}  // extern "C"
