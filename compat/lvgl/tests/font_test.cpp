/*
 * Checks glyph lookup, metrics, kerning and bitmap decoding, first against the small hand-written
 * font of fmt_txt, where exact numbers are known, and then against converted fonts, mostly through
 * broader properties. A lookup fills a glyph descriptor, and the bitmap call then takes that
 * descriptor, so the two must run in this order. The decoded result is one coverage byte per pixel
 * in a GlyphBuffer. Tests that change a font or its data work on local copies, leaving the shared
 * constants as they are.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <vector>

#include "fmt_txt_test_font.h"
#include "lvgl.h"
#include "vormand_lvgl_fonts.h"

extern "C" {
// Fonts defined in C sources need C linkage here for their names to match.
LV_FONT_DECLARE(test_font_bpp1)
LV_FONT_DECLARE(test_font_bpp2)
LV_FONT_DECLARE(test_font_bpp8)
}

namespace {

using fmt_txt::kDsc;
using fmt_txt::make_font;

// Storage for one decoded glyph, with stride in bytes per row. buf points into bytes, so a copy
// would still point at the storage of its source. The 0xAA fill shows which bytes the decoder left
// alone.
struct GlyphBuffer {
    explicit GlyphBuffer(uint32_t w, uint32_t h, uint32_t stride) : bytes(stride * h, 0xAA) {
        lv_draw_buf_init(&buf, w, h, LV_COLOR_FORMAT_A8, stride, bytes.data(),
                         static_cast<uint32_t>(bytes.size()));
    }
    std::vector<uint8_t> bytes;
    lv_draw_buf_t buf{};
};

// Coverage of letter in font, row after row.
std::vector<uint8_t> coverage_of(const lv_font_t* font, uint32_t letter, lv_font_glyph_dsc_t* g) {
    EXPECT_TRUE(lv_font_get_glyph_dsc(font, g, letter, 0));
    // A stride equal to the box width leaves no padding, so the result holds exactly box_w * box_h
    // bytes.
    GlyphBuffer out(g->box_w, g->box_h, g->box_w);
    EXPECT_EQ(lv_font_get_glyph_bitmap(g, &out.buf), &out.buf);
    return out.bytes;
}

TEST(LvglFont, CharacterMapsOfEachKind) {
    const lv_font_t font = make_font(&kDsc);
    // The letters sit on and just beyond the edges of the maps. 'c' is offset 2 from 'a', where
    // kFullOffsets holds 1, so 3 + 1 = 4. U+4E2D is entry 1 of its sparse list, so 6 + 1 = 7.
    // U+2026 is entry 1 too, but its id offset is 0, so 7 + 0 = 7.
    const struct {
        uint32_t letter;
        uint32_t gid;  // 0: missing
    } cases[] = {
        {'A', 1},    {'B', 2},    {'C', 0},    {'@', 0},    {'a', 3},    {'b', 4},
        {'c', 4},    {'d', 5},    {'e', 0},    {0x4E00, 6}, {0x4E2D, 7}, {0x4E01, 0},
        {0x4F00, 0}, {0x2018, 8}, {0x2026, 7}, {0x2019, 0}, {0, 0},
    };
    for (const auto& c : cases) {
        lv_font_glyph_dsc_t g{};
        // Calls the font's own function instead of lv_font_get_glyph_dsc, so no fallback or
        // placeholder comes between the maps and the result.
        EXPECT_EQ(font.get_glyph_dsc(&font, &g, c.letter, 0), c.gid != 0) << c.letter;
        if (c.gid != 0) {
            EXPECT_EQ(g.gid.index, c.gid) << c.letter;
        }
    }
}

TEST(LvglFont, DescribesAGlyphInWholePixels) {
    const lv_font_t font = make_font(&kDsc);
    lv_font_glyph_dsc_t g;
    ASSERT_TRUE(lv_font_get_glyph_dsc(&font, &g, 'A', 0));
    EXPECT_EQ(g.resolved_font, &font);
    EXPECT_EQ(g.adv_w, 10);  // 160/16
    EXPECT_EQ(g.box_w, 3);
    EXPECT_EQ(g.box_h, 2);
    EXPECT_EQ(g.ofs_x, 1);
    EXPECT_EQ(g.ofs_y, -1);
    EXPECT_EQ(g.format, LV_FONT_GLYPH_FORMAT_A4);
    EXPECT_FALSE(g.is_placeholder);
    EXPECT_EQ(lv_font_get_glyph_width(&font, 'a', 0), 6);  // 96/16
    EXPECT_EQ(lv_font_get_line_height(&font), 12);
}

TEST(LvglFont, KerningPairsMoveThePenUnlessTurnedOff) {
    lv_font_t font = make_font(&kDsc);
    // Advances and kerning values are in sixteenths of a pixel and are rounded after they are
    // added: (160 - 16 + 8) / 16 = 9. The pairs are ordered, so A before B and B before A have
    // values of their own.
    EXPECT_EQ(lv_font_get_glyph_width(&font, 'A', 'B'), 9);   // 160 - 16
    EXPECT_EQ(lv_font_get_glyph_width(&font, 'B', 'A'), 10);  // (120 + 32 + 8) / 16
    EXPECT_EQ(lv_font_get_glyph_width(&font, 'A', 'a'), 10);
    lv_font_set_kerning(&font, LV_FONT_KERNING_NONE);
    EXPECT_EQ(lv_font_get_glyph_width(&font, 'A', 'B'), 10);
}

TEST(LvglFont, KerningClasses) {
    // Both tables are indexed by glyph id, and class 0 means no kerning. A (id 1) is left class 1,
    // B (id 2) is right class 1 and a (id 3) is right class 2. The values form one row per left
    // class, so A before a reads entry 1, which is 16.
    const uint8_t left[] = {0, 1, 0, 0, 0, 0, 0, 0, 0};
    const uint8_t right[] = {0, 0, 1, 2, 0, 0, 0, 0, 0};
    const int8_t values[] = {-32, 16};  // class 1 before right class 1, 2
    const lv_font_fmt_txt_kern_classes_t classes = {values, left, right, 1, 2};
    lv_font_fmt_txt_dsc_t dsc = kDsc;
    dsc.kern_dsc = &classes;
    // Tells the library how to read kern_dsc, so it has to change together with the pointer: 1 for
    // classes, 0 for pairs.
    dsc.kern_classes = 1;
    const lv_font_t font = make_font(&dsc);
    EXPECT_EQ(lv_font_get_glyph_width(&font, 'A', 'B'), 8);   // (160 - 32 + 8) / 16
    EXPECT_EQ(lv_font_get_glyph_width(&font, 'A', 'a'), 11);  // (160 + 16 + 8) / 16
    EXPECT_EQ(lv_font_get_glyph_width(&font, 'B', 'A'), 8);   // no class: 120 / 16 rounded
}

TEST(LvglFont, FourBitCoverageAcrossByteBoundaries) {
    const lv_font_t font = make_font(&kDsc);
    lv_font_glyph_dsc_t g;
    ASSERT_TRUE(lv_font_get_glyph_dsc(&font, &g, 'A', 0));
    // The samples are packed without a break between rows, so the second row starts in the low
    // half of the second byte. Each 4-bit sample is multiplied by 17 to fill the byte range: 8
    // gives 136, 3 gives 51 and 1 gives 17.
    GlyphBuffer out(3, 2, 5);  // rows wider than the glyph keep their padding
    ASSERT_EQ(lv_font_get_glyph_bitmap(&g, &out.buf), &out.buf);
    EXPECT_EQ(out.bytes, (std::vector<uint8_t>{0, 255, 136, 0xAA, 0xAA, 255, 51, 17, 0xAA, 0xAA}));
}

TEST(LvglFont, TabIsTwoSpaces) {
    lv_font_glyph_dsc_t space;
    lv_font_glyph_dsc_t tab;
    ASSERT_TRUE(lv_font_get_glyph_dsc(&vormand_font_18, &space, ' ', 0));
    ASSERT_TRUE(lv_font_get_glyph_dsc(&vormand_font_18, &tab, '\t', 0));
    // Rounding may differ by one pixel: a space of 72 sixteenths rounds to 5, or 10 doubled, while
    // 144 sixteenths round to 9.
    EXPECT_NEAR(tab.adv_w, 2 * space.adv_w, 1);
}

TEST(LvglFont, FallbackFontsAnswerWhatTheFirstLacks) {
    // A copy, because the fallback is changed. The resolved font is then the address of this copy,
    // not of vormand_font_10.
    lv_font_t latin = vormand_font_10;
    latin.fallback = &vormand_font_18;
    lv_font_glyph_dsc_t g;
    ASSERT_TRUE(lv_font_get_glyph_dsc(&latin, &g, 'H', 0));
    EXPECT_EQ(g.resolved_font, &latin);
    ASSERT_TRUE(lv_font_get_glyph_dsc(&latin, &g, 0x8BBE, 0));  // 设
    EXPECT_EQ(g.resolved_font, &vormand_font_18);
    EXPECT_GT(g.box_w, 10);
}

TEST(LvglFont, MissingLetterGivesAPlaceholderBox) {
    lv_font_t latin = vormand_font_10;
    // Neither font in the chain holds the letter, so the search runs to its end.
    latin.fallback = &vormand_font_79;
    lv_font_glyph_dsc_t g;
    EXPECT_FALSE(lv_font_get_glyph_dsc(&latin, &g, 0x8BBE, 0));
    EXPECT_TRUE(g.is_placeholder);
    EXPECT_EQ(g.resolved_font, nullptr);
    EXPECT_EQ(g.box_w, 5);  // half of the first font's 10 px line
    EXPECT_EQ(g.adv_w, 7);
    EXPECT_EQ(g.box_h, 10);
    EXPECT_EQ(lv_font_get_glyph_width(&latin, 0x8BBE, 0), 7);
    GlyphBuffer out(5, 10, 5);
    // A placeholder has no resolved font to decode from, so no bitmap comes back.
    EXPECT_EQ(lv_font_get_glyph_bitmap(&g, &out.buf), nullptr);
}

TEST(LvglFont, GeneratedFontsHaveTheirLineHeights) {
    const struct {
        const lv_font_t* font;
        int32_t line_height;
        int32_t base_line;
    } fonts[] = {
        {&vormand_font_10, 10, 2},       {&vormand_font_18, 18, 5}, {&vormand_font_22, 22, 5},
        {&vormand_font_24, 24, 4},       {&vormand_font_35, 35, 8}, {&vormand_font_79, 79, 1},
        {&lv_font_montserrat_14, 16, 4},
    };
    for (const auto& f : fonts) {
        EXPECT_EQ(lv_font_get_line_height(f.font), f.line_height);
        EXPECT_EQ(f.font->base_line, f.base_line) << f.line_height;
    }
    EXPECT_EQ(lv_font_default(), &lv_font_montserrat_14);
}

TEST(LvglFont, TextFontsHoldTheLatinAndChineseLetters) {
    const char32_t letters[] = {U'A', U'g', U'~', U'…', U'设', U'置', U'，', U'？'};
    for (const lv_font_t* font : {&vormand_font_18, &vormand_font_22, &vormand_font_24, &vormand_font_35}) {
        for (char32_t letter : letters) {
            lv_font_glyph_dsc_t g;
            EXPECT_TRUE(lv_font_get_glyph_dsc(font, &g, letter, 0))
                << font->line_height << " U+" << std::hex << static_cast<uint32_t>(letter);
            // Rules out that a fallback supplied the letter.
            EXPECT_EQ(g.resolved_font, font);
        }
    }
    lv_font_glyph_dsc_t g;
    for (char32_t digit = U'0'; digit <= U'9'; ++digit)
        EXPECT_TRUE(lv_font_get_glyph_dsc(&vormand_font_79, &g, digit, 0));
}

// Every glyph of a generated font lies inside its line: the converter's metrics hold for the drawing.
TEST(LvglFont, GeneratedGlyphsFitTheirLine) {
    for (const lv_font_t* font : {&vormand_font_18, &vormand_font_22, &vormand_font_35, &vormand_font_79}) {
        for (char32_t letter : {U'g', U'H', U'|', U'设', U'8'}) {
            lv_font_glyph_dsc_t g;
            // Letters a font lacks are passed over; the 79 pixel font, for one, has no U+8BBE.
            if (!lv_font_get_glyph_dsc(font, &g, letter, 0)) continue;
            // Distance from the top of the line to the top of the box. For A in the hand-written
            // font it is 12 - 2 - 2 + 1 = 9, so its box ends at 11, within the 12 pixel line.
            const int32_t top = font->line_height - font->base_line - g.box_h - g.ofs_y;
            EXPECT_GE(top, 0) << font->line_height;
            EXPECT_LE(top + g.box_h, font->line_height) << font->line_height;
        }
    }
}

// A Chinese letter of a converted font decodes to real coverage: solid strokes and anti-aliased edges.
TEST(LvglFont, ConvertedGlyphHasSolidAndSoftPixels) {
    lv_font_glyph_dsc_t g;
    const std::vector<uint8_t> px = coverage_of(&vormand_font_18, 0x4E2D, &g);  // 中
    // Must hold before the column check below, which indexes px by row and box width.
    ASSERT_EQ(px.size(), size_t{g.box_w} * g.box_h);
    int solid = 0;
    int soft = 0;
    for (uint8_t p : px) {
        solid += p == 255;
        soft += p > 0 && p < 255;
        EXPECT_EQ(p % 17, 0);  // 4-bit samples
    }
    EXPECT_GT(solid, 10);
    EXPECT_GT(soft, 0);
    // The vertical stroke through the middle column is solid from top to bottom.
    int column_solid = 0;
    // 204 is 12 * 17, so a sample of 12 or more out of 15 counts as solid. The check after the
    // loop lets one row fall short.
    for (uint16_t y = 0; y < g.box_h; ++y) column_solid += px[y * g.box_w + g.box_w / 2] >= 204;
    EXPECT_GE(column_solid, g.box_h - 1);
}

TEST(LvglFont, OtherBitDepthsDecode) {
    lv_font_glyph_dsc_t g1;
    lv_font_glyph_dsc_t g2;
    lv_font_glyph_dsc_t g8;
    const std::vector<uint8_t> a1 = coverage_of(&test_font_bpp1, 'A', &g1);
    const std::vector<uint8_t> a2 = coverage_of(&test_font_bpp2, 'A', &g2);
    const std::vector<uint8_t> a8 = coverage_of(&test_font_bpp8, 'A', &g8);
    EXPECT_EQ(g1.format, LV_FONT_GLYPH_FORMAT_A1);
    EXPECT_EQ(g2.format, LV_FONT_GLYPH_FORMAT_A2);
    EXPECT_EQ(g8.format, LV_FONT_GLYPH_FORMAT_A8);
    for (uint8_t p : a1) EXPECT_TRUE(p == 0 || p == 255);
    // Two-bit samples spread over the byte range in steps of 85: 0, 85, 170 and 255.
    for (uint8_t p : a2) EXPECT_EQ(p % 85, 0);
    // The same outline at 2 and 8 bits differs by less than one 2-bit step.
    ASSERT_EQ(g2.box_w, g8.box_w);
    ASSERT_EQ(g2.box_h, g8.box_h);
    // Both bytes are promoted to int before the subtraction, so the difference can be negative and
    // abs works as meant. The equal boxes asserted above make the index name the same pixel in
    // both.
    for (size_t i = 0; i < a2.size(); ++i) EXPECT_LT(std::abs(a2[i] - a8[i]), 85) << i;
    int lit = 0;
    for (uint8_t p : a1) lit += p == 255;
    // An entirely blank glyph would pass the checks on single values, so some lit pixels are
    // required.
    EXPECT_GT(lit, 8);
}

}  // namespace
