/*
 * Checks how a 320 x 172 RGB565 frame is reduced to mean colours along its four edges, with hor
 * blocks at the top and bottom and ver blocks at the left and right. The tests paint solid frames,
 * single rows or single columns and read from the resulting greys which pixels each block covers.
 * Block borders are the products of block number and block size cut to whole pixels, so blocks of
 * one edge can differ in size by a pixel.
 */
#include "led_strip/mean_sampler.h"

#include <gtest/gtest.h>

#include <vector>

#include "ax_sim/test_pattern.h"

namespace {

constexpr uint32_t width = 320;
constexpr uint32_t height = 172;

std::vector<uint16_t> solid(uint16_t colour) {
    return std::vector<uint16_t>(width * height, colour);
}

// The sampler takes the frame's size in bytes, hence two per pixel.
EdgeColors sample(uint32_t hor, uint32_t ver, const std::vector<uint16_t>& frame) {
    MeanSampler sampler({width, height, hor, ver});
    return sampler.sample(frame.data(), frame.size() * 2);
}

// An empty list answers false, so an edge without any blocks cannot pass as having the right
// colour.
bool all_are(const std::vector<Rgb>& colours, Rgb expected) {
    for (const auto& colour : colours) {
        if (!(colour == expected)) return false;
    }
    return !colours.empty();
}

TEST(MeanSamplerTest, SolidFramesGiveTheirColourInEveryBlock) {
    // The last case shows the scaling to 8 bits: 0x8410 has red and blue 16 and green 32, and 16 *
    // 255 / 31 is cut to 131, 32 * 255 / 63 to 129.
    struct Case {
        uint16_t pixel;
        Rgb colour;
    } cases[] = {{0xFFFF, {255, 255, 255}}, {0xF800, {255, 0, 0}}, {0x001F, {0, 0, 255}},
                 {0x07E0, {0, 255, 0}},     {0x0000, {0, 0, 0}},   {0x8410, {131, 129, 131}}};
    for (const auto& c : cases) {
        auto edges = sample(5, 5, solid(c.pixel));
        EXPECT_TRUE(all_are(edges.left, c.colour)) << c.pixel;
        EXPECT_TRUE(all_are(edges.top, c.colour)) << c.pixel;
        EXPECT_TRUE(all_are(edges.right, c.colour)) << c.pixel;
        EXPECT_TRUE(all_are(edges.bottom, c.colour)) << c.pixel;
        EXPECT_EQ(edges.left.size(), 5u);
        EXPECT_EQ(edges.top.size(), 5u);
    }
}

// One white row in an otherwise black frame: the blocks whose row range holds it turn 255 / rows grey.
TEST(MeanSamplerTest, SideBlocksCoverTheRowsOfTruncatedFloatProducts) {
    struct Case {
        uint32_t row;
        int left_block;    // -1: none
        bool in_top_band;  // rows 0-33
        bool in_bottom;    // rows 138-171
    } cases[] = {{0, 0, true, false},    {33, 0, true, false},   {34, 1, false, false},
                 {67, 1, false, false},  {68, 2, false, false},  {102, 2, false, false},
                 {103, 3, false, false}, {136, 3, false, false}, {137, 4, false, false},
                 {138, 4, false, true},  {171, 4, false, true}};
    // A block is 172 / 5 = 34.4 rows high, so the blocks start at rows 0, 34, 68, 103 and 137 and
    // the heights vary between 34 and 35. The bottom band is 34 rows high counted from the frame's
    // end, so row 137 is in the last side block but not in that band.
    const uint32_t rows_of_block[] = {34, 34, 35, 34, 35};
    for (const auto& c : cases) {
        auto frame = solid(0);
        for (uint32_t x = 0; x < width; ++x) frame[c.row * width + x] = 0xFFFF;
        auto edges = sample(5, 5, frame);
        for (int k = 0; k < 5; ++k) {
            uint8_t grey = k == c.left_block ? static_cast<uint8_t>(255 / rows_of_block[k]) : 0;
            EXPECT_EQ(edges.left[static_cast<std::size_t>(k)], (Rgb{grey, grey, grey})) << c.row << " " << k;
            EXPECT_EQ(edges.right[static_cast<std::size_t>(k)], (Rgb{grey, grey, grey})) << c.row << " " << k;
        }
        uint8_t band = static_cast<uint8_t>(255 / 34);
        EXPECT_TRUE(all_are(edges.top, c.in_top_band ? Rgb{band, band, band} : Rgb{})) << c.row;
        EXPECT_TRUE(all_are(edges.bottom, c.in_bottom ? Rgb{band, band, band} : Rgb{})) << c.row;
    }
}

TEST(MeanSamplerTest, TopBlocksAre64ColumnsWideAndTheSideBandsAsWide) {
    auto frame = solid(0);
    // Column 64 is the first of the second top block (320 / 5 = 64) and the first beyond the left
    // band, so the left blocks stay black.
    for (uint32_t y = 0; y < height; ++y) frame[y * width + 64] = 0xFFFF;
    auto edges = sample(5, 5, frame);
    // One white column in a block of 64 averages to 255 / 64, cut to 3.
    uint8_t column = 255 / 64;
    EXPECT_EQ(edges.top[0], Rgb{});
    EXPECT_EQ(edges.top[1], (Rgb{column, column, column}));
    EXPECT_EQ(edges.bottom[1], (Rgb{column, column, column}));
    EXPECT_TRUE(all_are(edges.left, Rgb{}));
    frame = solid(0);
    // Column 63 is the last one of both the first top block and the left band, so both pick it up.
    for (uint32_t y = 0; y < height; ++y) frame[y * width + 63] = 0xFFFF;
    edges = sample(5, 5, frame);
    EXPECT_EQ(edges.left[0], (Rgb{column, column, column}));
    EXPECT_EQ(edges.top[0], (Rgb{column, column, column}));
    EXPECT_TRUE(all_are(edges.right, Rgb{}));
}

TEST(MeanSamplerTest, TheSimulatorsEdgesComeOutInTheirColours) {
    std::vector<uint8_t> bytes(width * height * 2);
    ax_sim::render_rgb565(bytes.data(), width, height, width, {7, 1920, 1080, 60});
    MeanSampler sampler({width, height, 80, 43});  // blocks of 4 x 4 pixels: the edge's width
    auto edges = sampler.sample(reinterpret_cast<const uint16_t*>(bytes.data()), bytes.size());
    const Rgb red{255, 0, 0}, blue{0, 0, 255}, green{0, 255, 0}, yellow{255, 255, 0};
    EXPECT_TRUE(all_are(edges.top, red));
    EXPECT_TRUE(all_are(edges.bottom, blue));
    ASSERT_EQ(edges.left.size(), 43u);
    // The corner blocks belong to the side lists too but show the top and bottom colours, so the
    // green and yellow checks below leave out the first and last block.
    EXPECT_EQ(edges.left.front(), red);
    EXPECT_EQ(edges.left.back(), blue);
    EXPECT_TRUE(all_are({edges.left.begin() + 1, edges.left.end() - 1}, green));
    EXPECT_TRUE(all_are({edges.right.begin() + 1, edges.right.end() - 1}, yellow));
}

TEST(MeanSamplerTest, AShortFrameGivesFourEmptyLists) {
    auto frame = solid(0xFFFF);
    MeanSampler sampler({width, height, 5, 5});
    // One byte short of a full frame is already refused, and so is a null frame of size 0.
    auto edges = sampler.sample(frame.data(), width * height * 2 - 1);
    EXPECT_TRUE(edges.left.empty());
    EXPECT_TRUE(edges.top.empty());
    EXPECT_TRUE(edges.right.empty());
    EXPECT_TRUE(edges.bottom.empty());
    EXPECT_TRUE(sampler.sample(nullptr, 0).top.empty());
}

TEST(MeanSamplerTest, MoreBlocksThanColumnsLeaveSomeEmpty) {
    // A block is 320 / 400 = 0.8 columns wide: block 0 runs from 0 to 0 and stays black, block 1
    // from 0 to 1 and gets one white column.
    auto edges = sample(400, 5, solid(0xFFFF));
    ASSERT_EQ(edges.top.size(), 400u);
    EXPECT_EQ(edges.top[0], Rgb{});  // [0, 0): no column
    EXPECT_EQ(edges.top[1], (Rgb{255, 255, 255}));
    // The side bands are zero columns wide.
    EXPECT_TRUE(all_are(edges.left, Rgb{}));
}

// With zero treated as one, each edge is a single block and no division by zero arises.
TEST(MeanSamplerTest, ZeroBlocksCountAsOne) {
    auto edges = sample(0, 0, solid(0xF800));
    EXPECT_EQ(edges.top.size(), 1u);
    EXPECT_EQ(edges.left.size(), 1u);
    EXPECT_EQ(edges.top[0], (Rgb{255, 0, 0}));
}

}  // namespace
