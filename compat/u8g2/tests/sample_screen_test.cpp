/*
 * Draws one screen that mixes bitmap, boxes, an arc and all four fonts, enlarges the canvas into a
 * grey image and writes it as a PNG. Only the file's header is checked; the drawing itself is not
 * compared with anything. The drawing order matters, since text in colour 0 is cut out of boxes
 * drawn before it.
 */
#include <array>
#include <filesystem>
#include <fstream>

#include "canvas_test.h"
#include "png_writer.h"
#include "vormand_fonts.h"

namespace {

// A status-like screen in every font and shape, written into the build tree as oled_sample_screen.png
// (4x, one grey border pixel) for a person to look at.
TEST_F(CanvasTest, SampleScreenPicture) {
    const std::array<uint8_t, 32> logo = {0xff, 0xff, 0x01, 0x80, 0xfd, 0xbf, 0x05, 0xa0, 0xf5, 0xaf, 0x15,
                                          0xa8, 0xd5, 0xab, 0x55, 0xaa, 0x55, 0xaa, 0xd5, 0xab, 0x15, 0xa8,
                                          0xf5, 0xaf, 0x05, 0xa0, 0xfd, 0xbf, 0x01, 0x80, 0xff, 0xff};
    u8g2_SetFontRefHeightText(&u8g2);
    u8g2_SetFontPosTop(&u8g2);
    u8g2_SetFontMode(&u8g2, 1);
    u8g2_DrawXBM(&u8g2, 0, 0, 16, 16, logo.data());
    u8g2_DrawRBox(&u8g2, 20, 0, 56, 16, 1);
    u8g2_DrawBox(&u8g2, 83, 0, 3, 16);
    u8g2_SetFont(&u8g2, vormand_font_6x13_tf);
    u8g2_SetDrawColor(&u8g2, 0);
    const int title = u8g2_GetStrWidth(&u8g2, "Vormand");
    // The ascent of 9 gives y = (16 - 9) / 2 = 3; top position starts capitals one row lower, so
    // they fill rows 4 to 12 of the box.
    u8g2_DrawStr(&u8g2, at(20 + (56 - title) / 2), at((16 - u8g2_GetAscent(&u8g2)) / 2), "Vormand");
    u8g2_SetDrawColor(&u8g2, 1);

    u8g2_SetFont(&u8g2, vormand_font_3x5_tr);
    // The ascent of 5 makes a box of seven rows, and text at y 0 fills rows 1 to 5, which leaves a
    // lit rim above and below.
    u8g2_DrawRBox(&u8g2, 88, 0, at(u8g2_GetStrWidth(&u8g2, "ETH") + 2), at(u8g2_GetAscent(&u8g2) + 2), 1);
    u8g2_SetDrawColor(&u8g2, 0);
    u8g2_DrawStr(&u8g2, 89, 0, "ETH");
    u8g2_SetDrawColor(&u8g2, 1);
    u8g2_DrawStr(&u8g2, 108, 0, "WIFI");
    u8g2_DrawStr(&u8g2, 89, 9, "HID");
    u8g2_DrawStr(&u8g2, 107, 9, " -- ");

    u8g2_SetFont(&u8g2, vormand_font_6x12_tf);
    // The ascent of 7 gives bars of 9 rows while y steps by 8, so the three bars overlap by a row
    // and join into one strip from row 24 to 48.
    const int line = u8g2_GetAscent(&u8g2) + 2;
    const char* rows[][2] = {{"E IP:", "192.168.1.20"}, {"RES:", "1920x1080"}, {"STREAM:", "60 FPS"}};
    int y = 24;
    for (const auto& row : rows) {
        u8g2_DrawBox(&u8g2, 0, at(y), 4, at(line));
        u8g2_DrawStr(&u8g2, 8, at(y), row[0]);
        u8g2_DrawStr(&u8g2, at(128 - u8g2_GetStrWidth(&u8g2, row[1])), at(y), row[1]);
        y += 8;
    }
    u8g2_DrawUTF8(&u8g2, 8, 52, "\xe2\x82\xac 5");
    u8g2_SetFont(&u8g2, vormand_font_7x13_tr);
    u8g2_DrawStr(&u8g2, 50, 50, "Reseting");
    u8g2_DrawCircle(&u8g2, 114, 55, 4, U8G2_DRAW_UPPER_RIGHT);

    constexpr int scale = 4;
    constexpr int width = 128 * scale + 2;
    constexpr int height = 64 * scale + 2;
    // The fill colour survives only in the border, as the loop writes from row and column 1 on.
    // Canvas pixel (1, 0) starts at px 4, index 514 + 5.
    std::vector<uint8_t> grey(size_t{width} * height, 0x60);
    for (int py = 0; py < 64 * scale; ++py) {
        for (int px = 0; px < 128 * scale; ++px) {
            grey[size_t(py + 1) * width + size_t(px + 1)] = lit(px / scale, py / scale) ? 0xff : 0x00;
        }
    }
    const auto path = std::filesystem::path(VORMAND_BINARY_DIR) / "oled_sample_screen.png";
    ASSERT_TRUE(write_grey_png(path, width, height, grey));
    // A PNG whose header holds the picture's size.
    std::ifstream in(path, std::ios::binary);
    // Covers the 8-byte signature, the length and type of the first chunk, and the width and
    // height at 16 and 20. After a short read the rest stays zero and the checks fail.
    std::array<unsigned char, 24> head{};
    in.read(reinterpret_cast<char*>(head.data()), head.size());
    // PNG numbers are big-endian. The bytes are widened to uint32_t first, as a high byte shifted
    // by 24 would overflow an int.
    const auto be32 = [&](size_t at) {
        return uint32_t{head[at]} << 24 | uint32_t{head[at + 1]} << 16 | uint32_t{head[at + 2]} << 8 |
               head[at + 3];
    };
    EXPECT_EQ(head[1], 'P');
    EXPECT_EQ(be32(16), uint32_t{width});
    EXPECT_EQ(be32(20), uint32_t{height});
}

}  // namespace
