/*
 * Checks text drawing by position: a label descriptor is drawn straight into a small black canvas,
 * and the lit columns and rows are compared with sums worked out from the font's metrics. In the
 * mono font a letter advances 10 px and a space 5, and a letter is an 8x12 box, 1 px right of the
 * pen, in a 20 px line. The last two tests instead send a draw event to a real label object, with
 * the canvas as its layer.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "fmt_txt_test_font.h"
#include "lvgl.h"
#include "lvgl_fixture.h"
#include "mono_test_font.h"
#include "src/draw/lv_draw_private.h"
#include "vormand_lvgl_fonts.h"

namespace {

// An RGB888 buffer, black, with a layer drawing into all of it.
struct Canvas {
    Canvas(int32_t w, int32_t h) : buf(lv_draw_buf_create(w, h, LV_COLOR_FORMAT_RGB888, 0)) {
        // lit() counts any value above zero, so the buffer must start out black.
        std::memset(buf->data, 0, buf->data_size);
        const lv_area_t area{0, 0, w - 1, h - 1};
        lv_layer_init(&layer, buf, &area);
    }
    ~Canvas() { lv_draw_buf_destroy(buf); }
    // The destructor frees buf, so a copy would free it twice.
    Canvas(const Canvas&) = delete;
    Canvas& operator=(const Canvas&) = delete;

    // The red channel of a pixel: the coverage of white text.
    uint8_t at(int32_t x, int32_t y) const { return buf->data[y * buf->header.stride + x * 3 + 2]; }
    // Columns (or rows) holding any lit pixel.
    std::vector<int32_t> lit_columns() const { return lit(true); }
    std::vector<int32_t> lit_rows() const { return lit(false); }
    // Index a runs along the reported axis and b across it. The break records an index once, at
    // its first lit pixel, so the result is ascending without duplicates and compares directly
    // with range().
    std::vector<int32_t> lit(bool columns) const {
        const auto w = static_cast<int32_t>(buf->header.w);
        const auto h = static_cast<int32_t>(buf->header.h);
        std::vector<int32_t> out;
        for (int32_t a = 0; a < (columns ? w : h); ++a) {
            for (int32_t b = 0; b < (columns ? h : w); ++b) {
                if ((columns ? at(a, b) : at(b, a)) > 0) {
                    out.push_back(a);
                    break;
                }
            }
        }
        return out;
    }

    lv_draw_buf_t* buf;
    lv_layer_t layer{};
};

// The descriptor holds the font and text pointers as given, so both must outlive the draw call.
// White text makes a channel equal to the coverage, which is what at() reads.
lv_draw_label_dsc_t white_text(const lv_font_t* font, const char* text) {
    lv_draw_label_dsc_t dsc;
    lv_draw_label_dsc_init(&dsc);
    dsc.font = font;
    dsc.text = text;
    dsc.color = lv_color_white();
    return dsc;
}

// Both ends are included: range(4, 15) gives the 12 rows of one box. If first is above last the
// list is empty.
std::vector<int32_t> range(int32_t first, int32_t last) {
    std::vector<int32_t> out;
    for (int32_t v = first; v <= last; ++v) out.push_back(v);
    return out;
}

// Four-bit coverage widens to eight bits by a factor of 17: 8 becomes 136 and 15 becomes 255.
// Column 11 counts as lit although its upper pixel is 0, because the lower one is 255.
TEST(LvglDrawLabel, FourBitGlyphBlendsItsCoverage) {
    Canvas c(40, 40);
    const lv_font_t font = fmt_txt::make_font(&fmt_txt::kDsc);
    lv_draw_label_dsc_t dsc = white_text(&font, "A");
    const lv_area_t area{10, 20, 39, 39};
    lv_draw_label(&c.layer, &dsc, &area);
    // Left = 10 + ofs_x 1; top = 20 + (12 - 2) - box_h 2 - ofs_y (-1).
    const uint8_t expected[2][3] = {{0, 255, 136}, {255, 51, 17}};
    for (int32_t y = 0; y < 2; ++y) {
        for (int32_t x = 0; x < 3; ++x) EXPECT_EQ(c.at(11 + x, 29 + y), expected[y][x]) << x << "," << y;
    }
    EXPECT_EQ(c.lit_columns(), range(11, 13));
    EXPECT_EQ(c.lit_rows(), range(29, 30));
}

// With the area at 0, 0 the glyph starts at (1, 9). At half opacity its 255 becomes 127 and its
// 136 becomes 68.
TEST(LvglDrawLabel, OpacityScalesTheCoverage) {
    Canvas c(40, 40);
    const lv_font_t font = fmt_txt::make_font(&fmt_txt::kDsc);
    lv_draw_label_dsc_t dsc = white_text(&font, "A");
    dsc.opa = LV_OPA_50;
    const lv_area_t area{0, 0, 39, 39};
    lv_draw_label(&c.layer, &dsc, &area);
    EXPECT_NEAR(c.at(2, 9), 127, 1);
    EXPECT_NEAR(c.at(3, 9), 68, 1);
}

// "ab" is 20 px wide in a 100 px area, which leaves 80 px: none of it goes before the text on the
// left, 40 in the centre and 80 on the right. The box's own 1 px offset comes on top.
TEST(LvglDrawLabel, AlignmentPlacesEachLine) {
    const struct {
        lv_text_align_t align;
        int32_t first_column;
    } cases[] = {{LV_TEXT_ALIGN_LEFT, 1},
                 {LV_TEXT_ALIGN_AUTO, 1},
                 {LV_TEXT_ALIGN_CENTER, 41},
                 {LV_TEXT_ALIGN_RIGHT, 81}};
    for (const auto& t : cases) {
        // Needs a fresh canvas for each case, or the previous text would still count as lit.
        Canvas c(100, 30);
        lv_draw_label_dsc_t dsc = white_text(&mono::font, "ab");
        dsc.align = t.align;
        const lv_area_t area{0, 0, 99, 29};
        lv_draw_label(&c.layer, &dsc, &area);
        // Two 8 px boxes 10 px apart.
        std::vector<int32_t> expected = range(t.first_column, t.first_column + 7);
        for (int32_t x : range(t.first_column + 10, t.first_column + 17)) expected.push_back(x);
        EXPECT_EQ(c.lit_columns(), expected) << t.align;
    }
}

TEST(LvglDrawLabel, LetterAndLineSpace) {
    Canvas c(60, 60);
    lv_draw_label_dsc_t dsc = white_text(&mono::font, "ab\ncd");
    dsc.letter_space = 3;
    dsc.line_space = 5;
    const lv_area_t area{0, 0, 59, 59};
    lv_draw_label(&c.layer, &dsc, &area);
    // The second letter's pen is at 10 + 3 = 13, so its box starts at column 14.
    std::vector<int32_t> columns = range(1, 8);
    for (int32_t x : range(14, 21)) columns.push_back(x);
    EXPECT_EQ(c.lit_columns(), columns);
    // Boxes stand on the base line: 20 - 4 - 12 = 4 px below each line's top; the second line is 25 lower.
    std::vector<int32_t> rows = range(4, 15);
    for (int32_t y : range(29, 40)) rows.push_back(y);
    EXPECT_EQ(c.lit_rows(), rows);
}

TEST(LvglDrawLabel, WrapsAtTheAreaWidthUnlessExpanded) {
    Canvas c(80, 60);
    lv_draw_label_dsc_t dsc = white_text(&mono::font, "aa aa");
    const lv_area_t area{0, 0, 29, 59};
    lv_draw_label(&c.layer, &dsc, &area);
    std::vector<int32_t> rows = range(4, 15);
    for (int32_t y : range(24, 35)) rows.push_back(y);
    EXPECT_EQ(c.lit_rows(), rows);

    Canvas wide(80, 60);
    dsc.flag = LV_TEXT_FLAG_EXPAND;
    lv_draw_label(&wide.layer, &dsc, &area);
    EXPECT_EQ(wide.lit_rows(), range(4, 15));
    EXPECT_EQ(wide.lit_columns().back(), 25 + 10 + 8);  // "aa " is 25 px, then the second word
}

TEST(LvglDrawLabel, OffsetsMoveTheText) {
    Canvas c(60, 60);
    lv_draw_label_dsc_t dsc = white_text(&mono::font, "a");
    dsc.ofs_x = 7;
    dsc.ofs_y = 9;
    const lv_area_t area{0, 0, 59, 59};
    lv_draw_label(&c.layer, &dsc, &area);
    EXPECT_EQ(c.lit_columns(), range(8, 15));
    EXPECT_EQ(c.lit_rows(), range(13, 24));
}

// Clipping cuts boxes instead of dropping them: the second letter covers columns 11 to 18 and
// keeps 12 to 18, the third covers 21 to 28 and keeps 21 to 25. The first and fourth lie wholly
// outside.
TEST(LvglDrawLabel, NothingOutsideTheClipArea) {
    Canvas c(60, 30);
    lv_draw_label_dsc_t dsc = white_text(&mono::font, "abcd");
    c.layer._clip_area = lv_area_t{12, 0, 25, 9};
    const lv_area_t area{0, 0, 59, 29};
    lv_draw_label(&c.layer, &dsc, &area);
    EXPECT_EQ(c.lit_columns(), (std::vector<int32_t>{12, 13, 14, 15, 16, 17, 18, 21, 22, 23, 24, 25}));
    EXPECT_EQ(c.lit_rows(), range(4, 9));
}

TEST(LvglDrawLabel, MissingLetterIsFramed) {
    Canvas c(40, 30);
    lv_draw_label_dsc_t dsc = white_text(&mono::font, "~");
    const lv_area_t area{0, 0, 39, 29};
    lv_draw_label(&c.layer, &dsc, &area);
    // The frame is the letter's advance (20 / 2 + 2) by the line height.
    EXPECT_EQ(c.lit_columns(), range(0, 11));
    EXPECT_EQ(c.lit_rows(), range(0, 19));
    EXPECT_EQ(c.at(0, 0), 255);
    EXPECT_EQ(c.at(11, 19), 255);
    EXPECT_EQ(c.at(5, 10), 0);
}

// Row 10 already lies inside the letters' rows 4 to 15, so only the underline adds a row to the
// list. The width is 10 + 5 + 10, so both lines also cross the space.
TEST(LvglDrawLabel, UnderlineAndStrikethrough) {
    Canvas c(60, 30);
    lv_draw_label_dsc_t dsc = white_text(&mono::font, "a b");
    dsc.decor = static_cast<lv_text_decor_t>(LV_TEXT_DECOR_UNDERLINE | LV_TEXT_DECOR_STRIKETHROUGH);
    const lv_area_t area{0, 0, 59, 29};
    lv_draw_label(&c.layer, &dsc, &area);
    // Underline at 20 - 4 + 2 (the font's position -2), strikethrough at (20 - 4) x 2/3; from the line's
    // start to the end of its last letter (25 px).
    for (int32_t x = 0; x < 25; ++x) {
        EXPECT_EQ(c.at(x, 18), 255) << x;
        EXPECT_EQ(c.at(x, 10), 255) << x;
    }
    EXPECT_EQ(c.at(25, 18), 0);
    std::vector<int32_t> rows = range(4, 15);
    rows.push_back(18);
    EXPECT_EQ(c.lit_rows(), rows);
}

TEST(LvglDrawLabel, ConvertedFontRendersChineseAndLatin) {
    Canvas c(200, 40);
    lv_draw_label_dsc_t dsc = white_text(&vormand_font_18, "设置 Settings");
    const lv_area_t area{0, 0, 199, 39};
    lv_draw_label(&c.layer, &dsc, &area);
    int solid = 0;
    int soft = 0;
    for (int32_t y = 0; y < 40; ++y) {
        for (int32_t x = 0; x < 200; ++x) {
            solid += c.at(x, y) == 255;
            soft += c.at(x, y) > 0 && c.at(x, y) < 255;
        }
    }
    EXPECT_GT(solid, 50);
    EXPECT_GT(soft, 50);
    // Everything inside the first line, and as wide as the text measures.
    const std::vector<int32_t> rows = c.lit_rows();
    ASSERT_FALSE(rows.empty());
    EXPECT_GE(rows.front(), 0);
    EXPECT_LT(rows.back(), 18);
    // The length is in bytes, not characters: two Chinese characters of three UTF-8 bytes each, a
    // space and eight letters make 15.
    const int32_t width = lv_text_get_width("设置 Settings", 15, &vormand_font_18, 0);
    EXPECT_NEAR(c.lit_columns().back(), width, 2);
}

// The point is the top left of the letter's line, so the box lands at 5 + 1 and 3 + 4. The
// character comes as an argument, so the descriptor's text may be null and stays null.
TEST(LvglDrawLabel, SingleCharacter) {
    Canvas c(40, 30);
    lv_draw_label_dsc_t dsc = white_text(&mono::font, nullptr);
    const lv_point_t at{5, 3};
    lv_draw_character(&c.layer, &dsc, &at, 'x');
    EXPECT_EQ(c.lit_columns(), range(6, 13));
    EXPECT_EQ(c.lit_rows(), range(7, 18));
    EXPECT_EQ(dsc.text, nullptr);
}

class LvglLabelDraw : public LvglFixture {};

// The label draws in its object's draw event: scrolled lines stay inside the label's box.
TEST_F(LvglLabelDraw, ScrolledLabelIsClippedToItsBox) {
    lv_obj_t* label = lv_label_create(screen);
    lv_obj_set_style_text_font(label, &mono::font, 0);
    lv_obj_set_style_text_color(label, lv_color_white(), 0);
    lv_obj_set_pos(label, 10, 0);
    lv_obj_set_width(label, 30);
    lv_label_set_long_mode(label, LV_LABEL_LONG_SCROLL_CIRCULAR);
    lv_label_set_text(label, "abcdef");
    lv_obj_update_layout(screen);

    Canvas c(100, 30);
    lv_obj_send_event(label, LV_EVENT_DRAW_MAIN, &c.layer);
    const std::vector<int32_t> columns = c.lit_columns();
    ASSERT_FALSE(columns.empty());
    EXPECT_EQ(columns.front(), 11);
    EXPECT_LE(columns.back(), 39);
}

// "Hell" and three dots take 40 + 12 = 52 px; one more letter would make 62, over the width of 60.
// The height of 30 has room for only one 20 px line.
TEST_F(LvglLabelDraw, DottedLabelDrawsItsDots) {
    lv_obj_t* label = lv_label_create(screen);
    lv_obj_set_style_text_font(label, &mono::font, 0);
    lv_obj_set_style_text_color(label, lv_color_white(), 0);
    lv_obj_set_size(label, 60, 30);
    lv_label_set_long_mode(label, LV_LABEL_LONG_DOT);
    lv_label_set_text(label, "Hello world");
    lv_obj_update_layout(screen);
    ASSERT_STREQ(lv_label_get_text(label), "Hell...");

    Canvas c(100, 40);
    lv_obj_send_event(label, LV_EVENT_DRAW_MAIN, &c.layer);
    // Four letters, then three dots of 4 px advance whose 8 px boxes overlap: lit up to 40 + 8 + 1 + 8.
    EXPECT_EQ(c.lit_columns().back(), 56);
    EXPECT_EQ(c.lit_rows(), range(4, 15));
}

}  // namespace
