// Snapshots: sizes, flags and the bytes of each colour format.
#include <vector>

#include "draw_fixture.h"

namespace {

class SnapshotTest : public DrawFixture {
  protected:
    void SetUp() override {
        DrawFixture::SetUp();
        // The three channels differ, so a swapped byte order would show up in the byte checks.
        lv_obj_set_style_bg_color(screen, lv_color_hex(0x102030), 0);
    }
};

TEST_F(SnapshotTest, AScreenInArgb8888) {
    lv_draw_buf_t* snap = lv_snapshot_take(screen, LV_COLOR_FORMAT_ARGB8888);
    ASSERT_NE(snap, nullptr);
    EXPECT_EQ(snap->header.w, 320u);
    EXPECT_EQ(snap->header.h, 172u);
    // 320 pixels of 4 bytes make 1280 bytes a row, and 172 such rows give the 220160 bytes checked
    // next.
    EXPECT_EQ(snap->header.stride, 1280u);
    EXPECT_EQ(snap->data_size, 220160u);
    EXPECT_EQ(snap->header.cf, LV_COLOR_FORMAT_ARGB8888);
    EXPECT_EQ(snap->header.flags, 0x30u);
    EXPECT_EQ(snap->header.magic, LV_IMAGE_HEADER_MAGIC);
    // The bytes lie blue, green, red, alpha, so 0x102030 reads back as 30 20 10 FF.
    EXPECT_EQ(std::vector<uint8_t>(snap->data, snap->data + 4),
              (std::vector<uint8_t>{0x30, 0x20, 0x10, 0xFF}));
    const uint8_t* last = snap->data + snap->data_size - 4;
    EXPECT_EQ(std::vector<uint8_t>(last, last + 4), (std::vector<uint8_t>{0x30, 0x20, 0x10, 0xFF}));
    lv_draw_buf_destroy(snap);
}

struct FormatCase {
    lv_color_format_t cf;
    uint32_t stride;
    // The leading bytes of the snapshot; the length of this list decides how many bytes are
    // compared.
    std::vector<uint8_t> first;
};

TEST_F(SnapshotTest, AnObjectInEachFormat) {
    lv_obj_t* box = plain(screen, 10, 10, 16, 4);
    lv_obj_set_style_bg_opa(box, LV_OPA_COVER, 0);
    lv_obj_set_style_bg_color(box, lv_color_hex(0xFFFFFF), 0);
    lv_obj_t* hidden = plain(box, 0, 0, 4, 4);
    lv_obj_set_style_bg_opa(hidden, LV_OPA_COVER, 0);
    lv_obj_set_style_bg_color(hidden, lv_color_hex(0x000000), 0);
    // This black child sits over the very pixels that are compared, so white there shows that a
    // hidden child is left out.
    lv_obj_add_flag(hidden, LV_OBJ_FLAG_HIDDEN);
    // The object's own HIDDEN flag is not looked at.
    lv_obj_add_flag(box, LV_OBJ_FLAG_HIDDEN);
    // Strides follow from 16 pixels a row: 16 * 2 = 32, 16 * 3 = 48, 16 * 4 = 64, 16 * 1 = 16 and
    // 16 / 8 = 2. The I1 data starts with a palette of two 4-byte colours, black then white, so
    // its first pixel row is the ninth and tenth byte.
    const FormatCase cases[] = {
        {LV_COLOR_FORMAT_RGB565, 32, {0xFF, 0xFF}},
        {LV_COLOR_FORMAT_RGB888, 48, {0xFF, 0xFF, 0xFF}},
        {LV_COLOR_FORMAT_XRGB8888, 64, {0xFF, 0xFF, 0xFF, 0xFF}},
        {LV_COLOR_FORMAT_L8, 16, {0xFF}},
        {LV_COLOR_FORMAT_I1, 2, {0x00, 0x00, 0x00, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF}}};
    for (const FormatCase& c : cases) {
        SCOPED_TRACE(c.cf);
        lv_draw_buf_t* snap = lv_snapshot_take(box, c.cf);
        ASSERT_NE(snap, nullptr);
        EXPECT_EQ(snap->header.w, 16u);
        EXPECT_EQ(snap->header.h, 4u);
        EXPECT_EQ(snap->header.stride, c.stride);
        EXPECT_EQ(std::vector<uint8_t>(snap->data, snap->data + c.first.size()), c.first);
        lv_draw_buf_destroy(snap);
    }
}

TEST_F(SnapshotTest, UnsupportedFormatsAndEmptyObjectsGiveNothing) {
    EXPECT_EQ(lv_snapshot_take(screen, LV_COLOR_FORMAT_A8), nullptr);
    lv_obj_t* empty = plain(screen, 0, 0, 0, 0);
    EXPECT_EQ(lv_snapshot_take(empty, LV_COLOR_FORMAT_ARGB8888), nullptr);
}

TEST_F(SnapshotTest, ATooSmallBufferIsRefused) {
    // The buffer has room for 10 by 10 pixels where the screen needs 320 by 172. It still belongs
    // to the test after the refusal, which is why it is destroyed here.
    lv_draw_buf_t* small = lv_draw_buf_create(10, 10, LV_COLOR_FORMAT_ARGB8888, 0);
    EXPECT_EQ(lv_snapshot_take_to_draw_buf(screen, LV_COLOR_FORMAT_ARGB8888, small), LV_RESULT_INVALID);
    lv_draw_buf_destroy(small);
}

}  // namespace
