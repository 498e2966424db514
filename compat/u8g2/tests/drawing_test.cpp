/*
 * Draws shapes through the public calls into the frame buffer and compares the lit pixels with
 * sets worked out by hand. The fixture gives each test a cleared, unrotated buffer, and loops over
 * cases clear it again so that one case cannot leave pixels for the next. Later tests build on the
 * earlier ones: bit order and clipping of single pixels come first, then shapes, then rotation and
 * buffer sharing.
 */
#include <array>
#include <cstdint>
#include <vector>

#include "canvas_test.h"

namespace {

using Pixels = CanvasTest::Pixels;

TEST_F(CanvasTest, PixelBitOrderIsVerticalWithTheTopRowInTheLowBit) {
    struct Case {
        int x, y;
        size_t byte;
        uint8_t bit;
    };
    // The byte is (y / 8) * 128 + x and the bit is y % 8. For (5, 10) that is 128 + 5 = 133 and
    // bit 2, or 0x04; for (127, 63) it is 896 + 127 = 1023 and bit 7, or 0x80.
    for (const auto c : {Case{0, 0, 0, 0x01}, Case{5, 10, 133, 0x04}, Case{127, 63, 1023, 0x80}}) {
        u8g2_ClearBuffer(&u8g2);
        u8g2_DrawPixel(&u8g2, at(c.x), at(c.y));
        for (size_t i = 0; i < 1024; ++i) EXPECT_EQ(u8g2.tile_buf_ptr[i], i == c.byte ? c.bit : 0) << i;
    }
}

TEST_F(CanvasTest, PixelsOffTheDisplayAreDropped) {
    // The negative values wrap in at() and must come back as negative inside the library, not as
    // large positive coordinates.
    for (auto [x, y] : std::vector<std::pair<int, int>>{{128, 0}, {0, 64}, {-1, 0}, {0, -1}, {300, 300}}) {
        u8g2_DrawPixel(&u8g2, at(x), at(y));
    }
    EXPECT_TRUE(lit_pixels().empty());
}

TEST_F(CanvasTest, DrawColours) {
    u8g2_DrawBox(&u8g2, 0, 0, 4, 1);
    u8g2_SetDrawColor(&u8g2, 0);
    u8g2_DrawPixel(&u8g2, 1, 0);
    u8g2_SetDrawColor(&u8g2, 2);
    // Colour 2 toggles x 2 to 5: the lit pixels 2 and 3 go dark, while 4 and 5 light up. Pixel 1
    // was already cleared with colour 0, so 0, 4 and 5 remain.
    u8g2_DrawBox(&u8g2, 2, 0, 4, 1);
    EXPECT_EQ(lit_pixels(), (Pixels{{0, 0}, {4, 0}, {5, 0}}));

    u8g2_SetDrawColor(&u8g2, 7);
    EXPECT_EQ(u8g2_GetDrawColor(&u8g2), 1);
}

TEST_F(CanvasTest, BoxFillsItsRectangle) {
    u8g2_DrawBox(&u8g2, 2, 3, 4, 2);
    EXPECT_EQ(lit_pixels(), rectangle(2, 3, 4, 2));
    u8g2_ClearBuffer(&u8g2);
    u8g2_DrawBox(&u8g2, 2, 3, 0, 5);
    u8g2_DrawBox(&u8g2, 2, 3, 5, 0);
    EXPECT_TRUE(lit_pixels().empty());
}

// The pixels missing at each corner of a rounded box, as offsets from the top-left corner.
Pixels rounded(int x, int y, int w, int h, const Pixels& missing_top_left) {
    Pixels pixels = CanvasTest::rectangle(x, y, w, h);
    // Each offset is mirrored into all four corners. In the box at (10, 5) of 30 x 20, the offset
    // (1, 0) removes (11, 5), (38, 5), (11, 24) and (38, 24).
    for (auto [dx, dy] : missing_top_left) {
        pixels.erase({x + dx, y + dy});
        pixels.erase({x + w - 1 - dx, y + dy});
        pixels.erase({x + dx, y + h - 1 - dy});
        pixels.erase({x + w - 1 - dx, y + h - 1 - dy});
    }
    return pixels;
}

TEST_F(CanvasTest, RoundedBoxCorners) {
    struct Case {
        int x, y, w, h, r;
        Pixels missing;
    };
    // Radius 2 loses no more than radius 1 because its arc passes through (1, 2) and (2, 1), which
    // leaves out only the corner itself. In the 4 x 4 case the middle bands are too narrow to be
    // drawn, so the four discs must cover the box alone.
    const Case cases[] = {
        {10, 5, 30, 20, 0, {}},
        {10, 5, 30, 20, 1, {{0, 0}}},
        {20, 0, 56, 16, 1, {{0, 0}}},
        {10, 5, 30, 20, 2, {{0, 0}}},
        {10, 5, 30, 20, 3, {{0, 0}, {1, 0}, {0, 1}}},
        {10, 5, 30, 20, 4, {{0, 0}, {1, 0}, {2, 0}, {0, 1}, {0, 2}}},
        {0, 0, 4, 4, 1, {{0, 0}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.w << "x" << c.h << " r" << c.r);
        u8g2_ClearBuffer(&u8g2);
        u8g2_DrawRBox(&u8g2, at(c.x), at(c.y), at(c.w), at(c.h), at(c.r));
        EXPECT_EQ(lit_pixels(), rounded(c.x, c.y, c.w, c.h, c.missing));
    }

    u8g2_ClearBuffer(&u8g2);
    // With 3 x 3 and radius 1 all four disc centres fall on (1, 1), so the result is a plus sign.
    u8g2_DrawRBox(&u8g2, 0, 0, 3, 3, 1);
    EXPECT_EQ(lit_pixels(), (Pixels{{1, 0}, {0, 1}, {1, 1}, {2, 1}, {1, 2}}));
}

TEST_F(CanvasTest, DegenerateRoundedBoxesDrawWhatU8g2Draws) {
    struct Case {
        const char* what;
        int x, y, w, h, r;
        Pixels lit;  // a sample of pixels that must be set
        size_t count;
    };
    // In the last case w - 2r is 4 - 6, which wraps to a very large width. The band then starts at
    // x 14 and runs to column 127 in rows 10 to 13, and the vertical band likewise fills columns
    // 10 to 13 from row 14 to row 63.
    const Case cases[] = {
        // Height 0: the row above and the row of y.
        {"height 0", 10, 5, 20, 0, 0, {{10, 4}, {29, 4}, {10, 5}, {29, 5}}, 40},
        {"height 0 at the top", 10, 0, 20, 0, 0, {}, 0},
        // A radius beyond half the box: the bands wrap around to the display's right and bottom edges.
        {"radius over half", 10, 10, 4, 4, 3, {{14, 10}, {127, 13}, {10, 14}, {13, 63}}, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        u8g2_ClearBuffer(&u8g2);
        u8g2_DrawRBox(&u8g2, at(c.x), at(c.y), at(c.w), at(c.h), at(c.r));
        const Pixels lit = lit_pixels();
        for (const auto& p : c.lit) EXPECT_EQ(lit.count(p), 1u) << p.first << "," << p.second;
        // A count of 0 beside sample pixels means the total is not checked; without samples it
        // means nothing may be lit.
        if (c.count != 0 || c.lit.empty()) {
            EXPECT_EQ(lit.size(), c.count);
        }
    }
}

TEST_F(CanvasTest, CircleQuadrants) {
    // The index is the radius, and the offsets are from the centre with y growing downwards, so
    // the upper quadrant has negative y.
    const std::vector<Pixels> upper_right = {
        {{0, 0}},
        {{0, -1}, {1, 0}},
        {{0, -2}, {1, -2}, {2, -1}, {2, 0}},
        {{0, -3}, {1, -3}, {2, -2}, {3, -1}, {3, 0}},
        {{0, -4}, {1, -4}, {2, -3}, {3, -3}, {3, -2}, {4, -1}, {4, 0}},
        {{0, -5}, {1, -5}, {2, -5}, {3, -4}, {4, -3}, {5, -2}, {5, -1}, {5, 0}},
        {{0, -6}, {1, -6}, {2, -6}, {3, -5}, {4, -4}, {5, -3}, {6, -2}, {6, -1}, {6, 0}},
    };
    struct Quadrant {
        uint8_t option;
        int sx, sy;  // mirror of the upper right quadrant
    };
    const int x0 = 30, y0 = 30;
    for (int r = 0; r < static_cast<int>(upper_right.size()); ++r) {
        for (const auto q : {Quadrant{U8G2_DRAW_UPPER_RIGHT, 1, 1}, Quadrant{U8G2_DRAW_LOWER_RIGHT, 1, -1},
                             Quadrant{U8G2_DRAW_LOWER_LEFT, -1, -1}, Quadrant{U8G2_DRAW_UPPER_LEFT, -1, 1}}) {
            SCOPED_TRACE(testing::Message() << "r " << r << " option " << int{q.option});
            Pixels expected;
            // For the lower left quadrant, the offset (3, -1) becomes (-3, 1) and is expected at
            // (27, 31).
            for (auto [dx, dy] : upper_right[r]) expected.emplace(x0 + q.sx * dx, y0 + q.sy * dy);
            u8g2_ClearBuffer(&u8g2);
            u8g2_DrawCircle(&u8g2, x0, y0, at(r), q.option);
            EXPECT_EQ(lit_pixels(), expected);
        }
    }
}

TEST_F(CanvasTest, XorCircleLosesThePixelsItPlotsTwice) {
    u8g2_SetDrawColor(&u8g2, 2);
    u8g2_DrawCircle(&u8g2, 30, 30, 3, U8G2_DRAW_UPPER_RIGHT | U8G2_DRAW_UPPER_LEFT);
    // The top point (30, 27) belongs to both quadrants. The diagonal points (32, 28) and (28, 28)
    // are plotted twice within their own quadrant, because x equals y there. Toggling twice leaves
    // all three dark.
    EXPECT_EQ(lit_pixels(), (Pixels{{31, 27}, {29, 27}, {33, 29}, {27, 29}, {33, 30}, {27, 30}}));
}

TEST_F(CanvasTest, XbmRowsStartWithTheLowBitAndPaintTheirZeroBits) {
    // 10 x 2: row 0 lights x 0 and x 9 (bits past the width are ignored), row 1 lights x 7, 8 and 9.
    const std::array<uint8_t, 4> bits = {0x01, 0xfe, 0x80, 0x03};
    // The lit background makes the zero bits visible, since they clear pixels under draw colour 1.
    u8g2_DrawBox(&u8g2, 0, 0, 20, 4);
    u8g2_DrawXBM(&u8g2, 5, 1, 10, 2, bits.data());
    Pixels expected = rectangle(0, 0, 20, 4);
    for (int x = 5; x < 15; ++x) {
        expected.erase({x, 1});
        expected.erase({x, 2});
    }
    for (auto p : Pixels{{5, 1}, {14, 1}, {12, 2}, {13, 2}, {14, 2}}) expected.insert(p);
    EXPECT_EQ(lit_pixels(), expected);
    EXPECT_EQ(u8g2_GetDrawColor(&u8g2), 1);
}

TEST_F(CanvasTest, ShapesPartlyOffTheDisplayAreClipped) {
    // The box spans x -5 to 4, so only its last five columns remain.
    u8g2_DrawBox(&u8g2, at(-5), 0, 10, 2);
    EXPECT_EQ(lit_pixels(), rectangle(0, 0, 5, 2));

    u8g2_ClearBuffer(&u8g2);
    u8g2_DrawBox(&u8g2, 120, at(-3), 20, 5);
    EXPECT_EQ(lit_pixels(), rectangle(120, 0, 8, 2));

    // Rows above the display are dropped, the lower ones are kept.
    const std::array<uint8_t, 3> column = {0x01, 0x01, 0x01};
    u8g2_ClearBuffer(&u8g2);
    u8g2_DrawXBM(&u8g2, 3, at(-2), 1, 3, column.data());
    EXPECT_EQ(lit_pixels(), (Pixels{{3, 0}}));

    u8g2_ClearBuffer(&u8g2);
    // Around a centre in the display's corner, only the lower right quadrant is visible.
    u8g2_DrawCircle(&u8g2, 0, 0, 2, U8G2_DRAW_ALL);
    EXPECT_EQ(lit_pixels(), (Pixels{{0, 2}, {1, 2}, {2, 1}, {2, 0}}));
}

TEST_F(CanvasTest, HalfTurnMapsEveryPixelToTheOppositeCorner) {
    auto scene = [this] {
        u8g2_DrawPixel(&u8g2, 0, 0);
        u8g2_DrawBox(&u8g2, 10, 3, 7, 4);
        u8g2_DrawRBox(&u8g2, 40, 20, 30, 12, 3);
        u8g2_DrawCircle(&u8g2, 90, 40, 6, U8G2_DRAW_UPPER_RIGHT | U8G2_DRAW_LOWER_LEFT);
        const std::array<uint8_t, 2> bits = {0x35, 0x0c};
        u8g2_DrawXBM(&u8g2, 100, 5, 6, 2, bits.data());
        // This box crosses the left and bottom edges, so clipping has to give the same shape
        // before and after the turn.
        u8g2_DrawBox(&u8g2, at(-2), 60, 5, 10);
    };
    scene();
    const Pixels unturned = lit_pixels();

    // Setting up again also clears the buffer, so nothing of the first scene is left in the
    // second.
    setup(U8G2_R2);
    scene();
    Pixels turned;
    for (auto [x, y] : unturned) turned.emplace(127 - x, 63 - y);
    EXPECT_EQ(lit_pixels(), turned);
    // The scene's pixel at (0, 0) must land here, which rules out a match between two empty
    // drawings.
    EXPECT_TRUE(lit(127, 63));
    EXPECT_EQ(u8g2_GetDisplayWidth(&u8g2), 128);
    EXPECT_EQ(u8g2_GetDisplayHeight(&u8g2), 64);
}

// Two objects from this setup cannot hold separate frames: a pixel drawn through one shows in the
// other, and clearing either one wipes both.
TEST_F(CanvasTest, EveryObjectOfTheSetUpSharesOneBuffer) {
    u8g2_t other{};
    u8g2_Setup_ssd1312_i2c_128x64_noname_f(&other, U8G2_R0, nullptr, nullptr);
    u8g2_DrawPixel(&other, 4, 4);
    EXPECT_EQ(other.tile_buf_ptr, u8g2.tile_buf_ptr);
    EXPECT_TRUE(lit(4, 4));
    u8g2_ClearBuffer(&u8g2);
    EXPECT_TRUE(lit_pixels().empty());
}

}  // namespace
