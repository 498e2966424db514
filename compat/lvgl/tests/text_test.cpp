#include <gtest/gtest.h>

#include <string>

#include "lvgl.h"
#include "mono_test_font.h"
#include "vormand_lvgl_fonts.h"

namespace {

struct SizeCase {
    const char* text;
    int32_t max_width;
    int32_t letter_space;
    int32_t line_space;
    int32_t w;
    int32_t h;
};

TEST(LvglText, SizeOfWrappedText) {
    const SizeCase cases[] = {
        {"Hello", LV_COORD_MAX, 0, 0, 50, 20},
        {"", 100, 0, 0, 0, 20},  // empty: one line high
        {"Hello world", LV_COORD_MAX, 0, 0, 105, 20},
        {"Hello world", 60, 0, 0, 55, 40},  // the space stays at the end of the first line
        {"Hello world", 60, 0, 6, 55, 46},  // one line space between two lines
        {"Hello world", 104, 0, 0, 55, 40},
        {"Hello world", 105, 0, 0, 105, 20},    // exactly fits
        {"Hello", LV_COORD_MAX, 2, 0, 58, 20},  // no letter space after the last letter
        {"Hello world", 70, 2, 0, 65, 40},      // the first line and its trailing space
        {"abcdefghij", 45, 0, 0, 40, 60},       // a word wider than the line is cut where it stops fitting
        {"a b c", 16, 0, 0, 15, 60},
        {"a\nb", LV_COORD_MAX, 0, 0, 10, 40},
        {"a\n", LV_COORD_MAX, 0, 0, 10, 40},  // a closing line break adds the empty line
        {"a\n\nb", LV_COORD_MAX, 0, 3, 10, 66},
        {"a\r\nb", LV_COORD_MAX, 0, 0, 10, 40},     // CR LF is one break
        {"a-bbbbbb", 40, 0, 0, 40, 60},             // breaks after '-': "a-", "bbbb", "bb"
        {"#f00 red#", LV_COORD_MAX, 0, 0, 85, 20},  // no recolouring: the marks are letters
        {"a~b", LV_COORD_MAX, 0, 0, 32, 20},        // the placeholder of '~' is 20/2 + 2 wide
        {"\tx", LV_COORD_MAX, 0, 0, 10, 20},        // control characters take no room
    };
    for (const SizeCase& c : cases) {
        lv_point_t size;
        lv_text_get_size(&size, c.text, &mono::font, c.letter_space, c.line_space, c.max_width,
                         LV_TEXT_FLAG_NONE);
        EXPECT_EQ(size.x, c.w) << '"' << c.text << "\" at " << c.max_width;
        EXPECT_EQ(size.y, c.h) << '"' << c.text << "\" at " << c.max_width;
    }
}

TEST(LvglText, ExpandNeverWraps) {
    lv_point_t size;
    lv_text_get_size(&size, "Hello world", &mono::font, 0, 0, 20, LV_TEXT_FLAG_EXPAND);
    EXPECT_EQ(size.x, 105);
    EXPECT_EQ(size.y, 20);
}

TEST(LvglText, NoTextOrFontMeasuresNothing) {
    lv_point_t size{7, 7};
    lv_text_get_size(&size, nullptr, &mono::font, 0, 0, 100, LV_TEXT_FLAG_NONE);
    EXPECT_EQ(size.x, 0);
    EXPECT_EQ(size.y, 0);
    lv_text_get_size(&size, "a", nullptr, 0, 0, 100, LV_TEXT_FLAG_NONE);
    EXPECT_EQ(size.y, 0);
    EXPECT_EQ(lv_text_get_width(nullptr, 3, &mono::font, 0), 0);
}

TEST(LvglText, WidthOfAPrefix) {
    EXPECT_EQ(lv_text_get_width("Hello world", 5, &mono::font, 0), 50);
    EXPECT_EQ(lv_text_get_width("Hello world", 6, &mono::font, 1), 60);
    EXPECT_EQ(lv_text_get_width("Hello", 0, &mono::font, 0), 0);
}

TEST(LvglText, Utf8LettersCountOnce) {
    // Three Chinese letters in three bytes each, then a broken sequence that must not be read past.
    lv_point_t size;
    lv_text_get_size(&size, "设置中", &vormand_font_18, 0, 0, LV_COORD_MAX, LV_TEXT_FLAG_NONE);
    const int32_t one = lv_font_get_glyph_width(&vormand_font_18, 0x8BBE, 0);
    EXPECT_GT(one, 10);
    EXPECT_NEAR(size.x, 3 * one, 2);
    lv_text_get_size(&size, "ab\xE8\xAE", &mono::font, 0, 0, LV_COORD_MAX, LV_TEXT_FLAG_NONE);
    EXPECT_EQ(size.y, 20);
}

TEST(LvglText, ChineseTextBreaksBetweenLetters) {
    const int32_t one = lv_font_get_glyph_width(&vormand_font_18, 0x8BBE, 0);
    lv_point_t size;
    // Four letters without spaces in the room of two and a half.
    lv_text_get_size(&size, "设置设置", &vormand_font_18, 0, 0, one * 5 / 2, LV_TEXT_FLAG_NONE);
    EXPECT_EQ(size.y, 36);
    EXPECT_EQ(size.x, 2 * one);
}

TEST(LvglText, GeneratedFontLineHeights) {
    for (const lv_font_t* font : {&vormand_font_10, &vormand_font_18, &vormand_font_22, &vormand_font_24,
                                  &vormand_font_35, &vormand_font_79}) {
        lv_point_t size;
        lv_text_get_size(&size, "12\n34", font, 0, 2, LV_COORD_MAX, LV_TEXT_FLAG_NONE);
        EXPECT_EQ(size.y, 2 * font->line_height + 2);
    }
}

}  // namespace
