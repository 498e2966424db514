#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "lvgl.h"
#include "lvgl_fixture.h"
#include "qr_decode.h"

namespace {

class QrcodeTest : public LvglFixture {
  protected:
    // Whether pixel (x, y) of the QR code's picture shows the dark colour.
    static bool dark_at(lv_obj_t* qr, int32_t x, int32_t y) {
        return qr_dark_at(lv_canvas_get_draw_buf(qr), x, y);
    }
    static lv_color32_t palette(lv_obj_t* qr, int index) {
        return reinterpret_cast<const lv_color32_t*>(lv_canvas_get_draw_buf(qr)->data)[index];
    }
    static std::string decode(lv_obj_t* qr) {
        const auto size = static_cast<int32_t>(lv_canvas_get_draw_buf(qr)->header.w);
        return zbar_decode(size, [&](int32_t x, int32_t y) { return dark_at(qr, x, y); });
    }
};

TEST_F(QrcodeTest, IsA130PixelCanvasBlackOnWhite) {
    lv_obj_t* qr = lv_qrcode_create(screen);
    lv_obj_update_layout(qr);
    EXPECT_TRUE(lv_obj_has_class(qr, &lv_canvas_class));
    EXPECT_TRUE(lv_obj_has_class(qr, &lv_image_class));
    EXPECT_FALSE(lv_obj_has_flag(qr, LV_OBJ_FLAG_CLICKABLE));
    EXPECT_EQ(lv_obj_get_width(qr), 130);
    EXPECT_EQ(lv_obj_get_height(qr), 130);
    EXPECT_EQ(lv_canvas_get_draw_buf(qr)->header.cf, LV_COLOR_FORMAT_I1);
    EXPECT_FALSE(dark_at(qr, 0, 0));
    EXPECT_FALSE(dark_at(qr, 65, 65));
}

TEST_F(QrcodeTest, TheCodeIsCentredInWholeModules) {
    lv_obj_t* qr = lv_qrcode_create(screen);
    ASSERT_EQ(lv_qrcode_update(qr, "hello", 5), LV_RESULT_OK);
    // Version 1 (21 modules) at 6 px each in 130 px: a 2 px margin, the finder's corner right after it.
    EXPECT_FALSE(dark_at(qr, 1, 1));
    EXPECT_TRUE(dark_at(qr, 2, 2));
    EXPECT_TRUE(dark_at(qr, 2 + 6 * 7 - 1, 2));  // the finder is 7 modules wide
    EXPECT_FALSE(dark_at(qr, 2 + 6 * 7, 2));     // then its separator
    EXPECT_TRUE(dark_at(qr, 127, 2));            // the right finder ends at the far margin
    EXPECT_FALSE(dark_at(qr, 128, 2));
}

TEST_F(QrcodeTest, DecodesBackToItsTextAtTheSizesTheUiUses) {
    if (!zbar_available()) GTEST_SKIP() << "zbarimg is not installed";
    lv_obj_t* qr = lv_qrcode_create(screen);
    const std::vector<std::pair<int32_t, std::string>> cases = {
        {96, "WIFI:T:WPA;S:Vormand-a7;P:11335577;;"},
        {96, "http://192.168.12.1/#/wifi?p=11335577"},
        {130, "x"},
        {200, std::string(300, 'z')},
    };
    for (const auto& [size, text] : cases) {
        lv_qrcode_set_size(qr, size);
        ASSERT_EQ(lv_qrcode_update(qr, text.data(), static_cast<uint32_t>(text.size())), LV_RESULT_OK)
            << text;
        EXPECT_EQ(decode(qr), text) << size;
    }
}

TEST_F(QrcodeTest, ColoursApplyAtTheNextUpdate) {
    lv_obj_t* qr = lv_qrcode_create(screen);
    lv_qrcode_set_dark_color(qr, lv_color_hex(0x102030));
    lv_qrcode_set_light_color(qr, lv_color_hex(0xF0E0D0));
    // Light at index 0, so a cleared picture is light; dark at 1.
    EXPECT_EQ(palette(qr, 1).red, 0);
    ASSERT_EQ(lv_qrcode_update(qr, "abc", 3), LV_RESULT_OK);
    EXPECT_EQ(palette(qr, 1).red, 0x10);
    EXPECT_EQ(palette(qr, 1).blue, 0x30);
    EXPECT_EQ(palette(qr, 0).red, 0xF0);
    EXPECT_EQ(palette(qr, 0).alpha, 0xFF);
}

TEST_F(QrcodeTest, DataThatDoesNotFitIsRefused) {
    lv_obj_t* qr = lv_qrcode_create(screen);
    lv_qrcode_set_size(qr, 20);  // less than the 21 modules of the smallest code
    EXPECT_EQ(lv_qrcode_update(qr, "a", 1), LV_RESULT_INVALID);
    lv_qrcode_set_size(qr, 130);
    const std::string huge(4000, 'q');  // beyond any version
    EXPECT_EQ(lv_qrcode_update(qr, huge.data(), static_cast<uint32_t>(huge.size())), LV_RESULT_INVALID);
    const std::string big(1000, 'q');  // fits only at one pixel per module
    EXPECT_EQ(lv_qrcode_update(qr, big.data(), static_cast<uint32_t>(big.size())), LV_RESULT_OK);
    EXPECT_EQ(lv_qrcode_update(qr, nullptr, 0), LV_RESULT_INVALID);
}

}  // namespace
