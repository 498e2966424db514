/*
 * Checks the built-in preview pictures by reading their pixels directly. Each known set must give
 * one cached RGB565 picture whose sketch stays inside the thumbnail area and differs from the
 * others, while an unknown set gives null. Each picture is also rendered through LVGL and saved as
 * a PNG.
 */
#include "lvgl_main/pictures/builtin_previews.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "window_rig.h"

namespace {

const char* const sets[] = {"kvminfo_p0_c0",  "livepreview_p1_c0", "hostinfo_p2_c0",
                            "hostinfo_p2_c1", "userapp_p3_c0",     "settings_p4_c0"};

uint16_t pixel(const lv_image_dsc_t* picture, int32_t x, int32_t y) {
    uint16_t value = 0;
    // The stride counts bytes per row and a pixel takes 2 bytes. memcpy reads the value without
    // needing aligned data; x and y are not checked, so they must lie inside the picture.
    std::memcpy(&value, picture->data + picture->header.stride * y + 2 * x, 2);
    return value;
}

// Lit pixels inside the thumbnail's part of the picture.
int lit_in_thumbnail(const lv_image_dsc_t* picture) {
    int lit = 0;
    // The area is 264 by 146 pixels, 38544 in all, so the 3000 lit pixels asked for below are
    // about 8 percent of it.
    for (int32_t y = 13; y < 159; ++y)
        for (int32_t x = 28; x < 292; ++x) lit += pixel(picture, x, y) != 0;
    return lit;
}

class BuiltinPreviews : public ::testing::Test {
  protected:
    window_rig::Rig rig;
};

TEST_F(BuiltinPreviews, EachSetHasItsOwnSketchWithinTheThumbnail) {
    std::vector<const lv_image_dsc_t*> pictures;
    for (const char* set : sets) {
        SCOPED_TRACE(set);
        const lv_image_dsc_t* picture = builtin_preview(set);
        ASSERT_NE(picture, nullptr);
        EXPECT_EQ(picture->header.cf, LV_COLOR_FORMAT_RGB565);
        EXPECT_EQ(picture->header.w, 320U);
        EXPECT_EQ(picture->header.h, 172U);
        EXPECT_EQ(picture->data_size, 320U * 172 * 2);
        // Drawn once: the same picture each time.
        EXPECT_EQ(builtin_preview(set), picture);
        // The thumbnail cuts the picture's margins off; the sketch lies inside.
        EXPECT_GT(lit_in_thumbnail(picture), 3000);
        // Rows 5 and 166 lie outside the thumbnail's rows 13 to 158, and columns 10 and 310 below
        // outside its columns 28 to 291; a lit pixel there would be cut off.
        for (int32_t x = 0; x < 320; ++x) {
            ASSERT_EQ(pixel(picture, x, 5), 0) << x;
            ASSERT_EQ(pixel(picture, x, 166), 0) << x;
        }
        for (int32_t y = 0; y < 172; ++y) {
            ASSERT_EQ(pixel(picture, 10, y), 0) << y;
            ASSERT_EQ(pixel(picture, 310, y), 0) << y;
        }
        pictures.push_back(picture);

        lv_obj_t* shown = lv_image_create(lv_screen_active());
        lv_image_set_src(shown, picture);
        rig.write_png(std::string("builtin_preview_") + set);
        // Deleted before the next round, so that each PNG shows a single picture.
        lv_obj_delete(shown);
    }
    // Compares each pair once, 15 pairs for six sets. Pictures were added in the order of sets, so
    // one index serves both.
    for (std::size_t a = 0; a < pictures.size(); ++a) {
        for (std::size_t b = a + 1; b < pictures.size(); ++b) {
            SCOPED_TRACE(std::string(sets[a]) + " and " + sets[b]);
            EXPECT_NE(std::memcmp(pictures[a]->data, pictures[b]->data, pictures[a]->data_size), 0);
        }
    }
}

// The first name differs from a known one only in its last digit, so a match on the beginning is
// not enough.
TEST_F(BuiltinPreviews, AnotherSetHasNone) {
    EXPECT_EQ(builtin_preview("settings_p4_c1"), nullptr);
    EXPECT_EQ(builtin_preview(""), nullptr);
}

}  // namespace
