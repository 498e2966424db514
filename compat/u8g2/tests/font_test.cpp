/*
 * Exercises text output on the canvas with the generated fonts and a separate font for width sums.
 * The metric tests compare what the font calls return with fixed numbers; the drawing tests render
 * a string, collect the lit pixels and compare them with a second rendering, a computed set or
 * fixed rows. Font, position, mode and colour are state that later calls read, so they are set
 * before drawing, and the buffer is cleared between two renderings.
 */
#include <algorithm>
#include <string>
#include <vector>

#include "canvas_test.h"
#include "vormand_fonts.h"

extern "C" const uint8_t width_test_font[];

namespace {

using Pixels = CanvasTest::Pixels;

// Handles codes up to 0xffff; a larger one would spill into the marker bits of the lead byte.
// 0x20ac gives 0xe0 | 2, 0x80 | 2 and 0x80 | 0x2c, that is e2 82 ac.
std::string utf8(unsigned code) {
    std::string text;
    if (code < 0x80) {
        text += static_cast<char>(code);
    } else if (code < 0x800) {
        text += static_cast<char>(0xc0 | (code >> 6));
        text += static_cast<char>(0x80 | (code & 0x3f));
    } else {
        text += static_cast<char>(0xe0 | (code >> 12));
        text += static_cast<char>(0x80 | ((code >> 6) & 0x3f));
        text += static_cast<char>(0x80 | (code & 0x3f));
    }
    return text;
}

TEST_F(CanvasTest, FontMetricsAndCharacterSets) {
    struct Range {
        unsigned from, to;
    };
    struct Case {
        const char* role;
        const uint8_t* font;
        int cell_width, cell_height, ascent, descent;
        std::vector<Range> codes;
        // A code just outside a range, which must measure 0: 127 falls in the gap between the
        // header font's two ranges, the others follow a font's last range.
        unsigned absent;
    };
    const Case cases[] = {
        {"header", vormand_font_6x13_tf, 6, 13, 9, 2, {{32, 126}, {160, 255}}, 127},
        {"info", vormand_font_6x12_tf, 6, 12, 7, 2, {{32, 126}, {160, 255}, {0x20a0, 0x20b3}}, 0x20b4},
        {"tiny", vormand_font_3x5_tr, 3, 5, 5, 0, {{32, 127}}, 128},
        {"prompt", vormand_font_7x13_tr, 7, 13, 9, 2, {{32, 126}}, 127},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.role);
        u8g2_SetFont(&u8g2, c.font);
        u8g2_SetFontRefHeightText(&u8g2);
        // Bytes 9 and 10 hold the font box, which the generator fills with the font's cell. For
        // the 3x5 font the width is therefore 3, although its glyphs advance by 4.
        EXPECT_EQ(c.font[9], c.cell_width);
        EXPECT_EQ(c.font[10], c.cell_height);
        EXPECT_EQ(u8g2_GetAscent(&u8g2), c.ascent);
        EXPECT_EQ(u8g2_GetDescent(&u8g2), -c.descent);
        for (const auto range : c.codes) {
            for (unsigned code = range.from; code <= range.to; ++code) {
                EXPECT_GT(u8g2_GetUTF8Width(&u8g2, utf8(code).c_str()), 0) << code;
            }
        }
        EXPECT_EQ(u8g2_GetUTF8Width(&u8g2, utf8(c.absent).c_str()), 0);
    }
}

TEST_F(CanvasTest, AdvancesOfTheFonts) {
    struct Case {
        const uint8_t* font;
        int advance;
    };
    for (const auto c : {Case{vormand_font_6x13_tf, 6}, Case{vormand_font_6x12_tf, 6},
                         Case{vormand_font_3x5_tr, 4}, Case{vormand_font_7x13_tr, 7}}) {
        u8g2_SetFont(&u8g2, c.font);
        // Spaces have no bitmap, so their width is the full sum of advances; "ETH" would be cut to
        // the bitmap of its H here, while DrawStr returns the plain sum, 3 * 4 = 12 in the 3x5
        // font.
        EXPECT_EQ(u8g2_GetStrWidth(&u8g2, "  "), 2 * c.advance);
        EXPECT_EQ(u8g2_DrawStr(&u8g2, 0, 30, "ETH"), 3 * c.advance);
    }
}

TEST_F(CanvasTest, StringWidthCountsTheLastGlyphByItsBitmap) {
    u8g2_SetFont(&u8g2, width_test_font);
    struct Case {
        const char* text;
        int width;
    };
    // A last glyph without bitmap leaves the plain sum of advances: no first offset either ("i ").
    for (const auto c :
         {Case{"A", 5}, Case{"AA", 11}, Case{"A ", 12}, Case{" ", 6}, Case{"i", 5}, Case{"iA", 13},
          Case{"i ", 12}, Case{"A\nA", 5}, Case{"?", 0}, Case{"A?", 11}, Case{"", 0}}) {
        // A and i both advance by 6 and A's bitmap reaches 5, so "AA" is 6 + 5. "iA" is 6 + 5 plus
        // 2 for the left offset of the first glyph. In "A?" the missing code advances by nothing,
        // yet A's bitmap is added after its advance: 6 + 5 = 11.
        EXPECT_EQ(u8g2_GetStrWidth(&u8g2, c.text), c.width) << c.text;
        EXPECT_EQ(u8g2_GetUTF8Width(&u8g2, c.text), c.width) << c.text;
    }
    // Malformed UTF-8 decodes as u8g2 decodes it: the bytes after a lead byte are taken blindly.
    for (const auto c : {Case{"\xc3i", 0},
                         Case{"\xe2"
                              "A",
                              0},
                         Case{"\x80", 0}, Case{"A\xc3", 5}, Case{"\xc1\x81", 5}}) {
        // c1 81 is an overlong form that still decodes to 'A': 1 << 6 | 1 is 0x41. c3 followed by
        // 'i' becomes 0xe9, which the font lacks, and a lead byte at the end of the text yields no
        // code, so A stays the last glyph.
        EXPECT_EQ(u8g2_GetUTF8Width(&u8g2, c.text), c.width) << c.text;
    }
}

TEST_F(CanvasTest, TopPositionPutsCapitalsBelowTheGivenRow) {
    u8g2_SetFont(&u8g2, vormand_font_6x13_tf);
    u8g2_SetFontRefHeightText(&u8g2);
    u8g2_SetFontPosTop(&u8g2);
    EXPECT_EQ(u8g2_DrawStr(&u8g2, 10, 20, "AB"), 12);
    // Start values just off the 128x64 display, so that an empty drawing fails the row checks
    // below.
    int top = 64, bottom = -1;
    for (auto [x, y] : lit_pixels()) {
        top = std::min(top, y);
        bottom = std::max(bottom, y);
        EXPECT_GE(x, 10);
        EXPECT_LT(x, 22);
    }
    // With an ascent of 9 the baseline lands on row 20 + 9 + 1 = 30, and the nine rows of a
    // capital lie directly above it, 21 to 29.
    EXPECT_EQ(top, 21);
    EXPECT_EQ(bottom, 29);

    u8g2_ClearBuffer(&u8g2);
    u8g2_SetFontPosBaseline(&u8g2);
    u8g2_DrawStr(&u8g2, 10, 20, "g");
    bottom = -1;
    for (auto p : lit_pixels()) bottom = std::max(bottom, p.second);
    EXPECT_EQ(bottom, 21);  // two descender rows from the baseline row on
}

TEST_F(CanvasTest, TransparentTextInColourZeroCutsTheGlyphOutOfABox) {
    u8g2_SetFont(&u8g2, vormand_font_6x13_tf);
    u8g2_SetFontPosTop(&u8g2);
    u8g2_DrawStr(&u8g2, 4, 2, "Vk");
    const Pixels glyphs = lit_pixels();
    // With no glyph pixels the expected set would be the whole box, and text that draws nothing
    // would pass.
    ASSERT_FALSE(glyphs.empty());

    u8g2_ClearBuffer(&u8g2);
    u8g2_DrawBox(&u8g2, 0, 0, 40, 16);
    // Mode and colour change only after the box is drawn, since the box itself has to be lit.
    u8g2_SetFontMode(&u8g2, 1);
    u8g2_SetDrawColor(&u8g2, 0);
    u8g2_DrawStr(&u8g2, 4, 2, "Vk");
    Pixels expected = rectangle(0, 0, 40, 16);
    for (auto p : glyphs) expected.erase(p);
    EXPECT_EQ(lit_pixels(), expected);
    EXPECT_EQ(u8g2_GetDrawColor(&u8g2), 0);
}

TEST_F(CanvasTest, SolidTextPaintsTheBackgroundOfEachGlyphBox) {
    u8g2_SetFont(&u8g2, vormand_font_6x13_tf);
    u8g2_SetFontPosTop(&u8g2);
    u8g2_DrawStr(&u8g2, 4, 2, "T");
    const Pixels glyph = lit_pixels();
    // The generator trims bitmaps to their ink, so the extent of the lit pixels is also the glyph
    // box whose background gets painted.
    int left = 128, right = -1, top = 64, bottom = -1;
    for (auto [x, y] : glyph) {
        left = std::min(left, x), right = std::max(right, x);
        top = std::min(top, y), bottom = std::max(bottom, y);
    }

    u8g2_ClearBuffer(&u8g2);
    u8g2_DrawBox(&u8g2, 0, 0, 40, 16);
    u8g2_DrawStr(&u8g2, 4, 2, "T");
    Pixels expected = rectangle(0, 0, 40, 16);
    // The background goes first and the glyph is put back afterwards; the other order would erase
    // the glyph too.
    for (auto p : rectangle(left, top, right - left + 1, bottom - top + 1)) expected.erase(p);
    for (auto p : glyph) expected.insert(p);
    EXPECT_EQ(lit_pixels(), expected);
}

TEST_F(CanvasTest, TextStartingLeftOfTheDisplayShowsItsTail) {
    u8g2_SetFont(&u8g2, vormand_font_6x13_tf);
    u8g2_SetFontPosTop(&u8g2);
    u8g2_DrawStr(&u8g2, 0, 10, "ABCD");
    Pixels expected;
    for (auto [x, y] : lit_pixels()) {
        // Nine columns hide A (0 to 5) entirely and cut through the cell of B (6 to 11), so a
        // skipped glyph and a clipped one are both covered.
        if (x >= 9) expected.emplace(x - 9, y);
    }
    u8g2_ClearBuffer(&u8g2);
    u8g2_DrawStr(&u8g2, at(-9), 10, "ABCD");
    EXPECT_EQ(lit_pixels(), expected);
    EXPECT_FALSE(expected.empty());
}

TEST_F(CanvasTest, MissingCodesDrawNothingAndDoNotAdvance) {
    u8g2_SetFont(&u8g2, vormand_font_6x13_tf);
    u8g2_DrawStr(&u8g2, 0, 20, "AA");
    const Pixels plain = lit_pixels();
    u8g2_ClearBuffer(&u8g2);
    // The literal is split because a hex escape takes in every hex digit that follows, and 'A' is
    // one.
    EXPECT_EQ(u8g2_DrawStr(&u8g2, 0, 20,
                           "A\x7f"
                           "A"),
              12);
    EXPECT_EQ(lit_pixels(), plain);

    // UTF-8 reaches the euro sign of the info font; as Latin-1 the same bytes are two glyphs and a missing
    // code.
    u8g2_SetFont(&u8g2, vormand_font_6x12_tf);
    EXPECT_GT(u8g2_GetUTF8Width(&u8g2, "\xe2\x82\xac"), 0);
    EXPECT_EQ(u8g2_DrawUTF8(&u8g2, 0, 40, "\xe2\x82\xac"), 6);
    // 0xe2 and 0xac lie in the range 160 to 255, 0x82 (130) does not: 6 + 0 + 6 = 12.
    EXPECT_EQ(u8g2_DrawStr(&u8g2, 0, 60, "\xe2\x82\xac"), 12);
}

TEST_F(CanvasTest, NullTextAndBitmapsDrawNothing) {
    // A real font is selected first, so the zeros below come from the null text and not from a
    // lack of glyphs.
    u8g2_SetFont(&u8g2, vormand_font_6x13_tf);
    EXPECT_EQ(u8g2_DrawStr(&u8g2, 0, 20, nullptr), 0);
    EXPECT_EQ(u8g2_DrawUTF8(&u8g2, 0, 20, nullptr), 0);
    EXPECT_EQ(u8g2_GetStrWidth(&u8g2, nullptr), 0);
    u8g2_DrawXBM(&u8g2, 0, 0, 8, 8, nullptr);
    u8g2_SetFont(&u8g2, nullptr);
    EXPECT_EQ(u8g2_DrawStr(&u8g2, 0, 20, "A"), 0);
    EXPECT_TRUE(lit_pixels().empty());
}

}  // namespace
