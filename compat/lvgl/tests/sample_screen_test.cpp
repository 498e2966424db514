// A picture of the overview-like sample screen for a person to look at, upright and on a turned panel:
// build/lvgl_overview_sample.png and build/lvgl_overview_sample_rotated.png.
#include <gtest/gtest.h>

#include <string>

#include "lvgl.h"
#include "lvgl_sample_screen.h"
#include "lvgl_test_support.h"

namespace {

class SampleScreenTest : public ::testing::Test {
  protected:
    void SetUp() override { lv_init(); }
    void TearDown() override { lv_deinit(); }
};

TEST_F(SampleScreenTest, WritesPicturesOfTheOverviewSample) {
    struct Picture {
        int32_t w, h;
        lv_display_rotation_t rotation;
        const char* name;
    };
    for (const Picture& p : {Picture{320, 172, LV_DISPLAY_ROTATION_0, "lvgl_overview_sample.png"},
                             Picture{172, 320, LV_DISPLAY_ROTATION_90, "lvgl_overview_sample_rotated.png"}}) {
        lvgl_test::DisplayOptions options;
        options.color_format = LV_COLOR_FORMAT_RGB888;
        options.rotation = p.rotation;
        lvgl_test::MemoryDisplay panel(p.w, p.h, options);
        lv_display_set_default(panel.display());
        lv_obj_t* screen = lv_display_get_screen_active(panel.display());
        lvgl_test::build_overview_sample(screen);
        lvgl_test::step(33);
        // The status line's colour fills the top-left corner of the logical screen.
        const uint32_t corner =
            p.rotation == LV_DISPLAY_ROTATION_0 ? panel.pixel(0, 0) : panel.pixel(0, p.h - 1);
        EXPECT_EQ(corner, 0x1B2A3Au);
        EXPECT_TRUE(panel.write_png(std::string(VORMAND_BINARY_DIR) + "/" + p.name));
    }
}

}  // namespace
