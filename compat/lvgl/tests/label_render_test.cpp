/*
 * Renders labels with the converted fonts into an in-memory display and checks the result by
 * counting lit pixels. Each test places white labels on a black screen, steps LVGL so that the
 * frame is drawn, and only then reads coordinates and pixels. Text is expected to have the font's
 * line height, enough lit pixels inside its box and none outside. The last test writes a picture
 * instead of checking pixels.
 */
#include <gtest/gtest.h>

#include <string>

#include "lvgl.h"
#include "lvgl_test_support.h"
#include "vormand_lvgl_fonts.h"

namespace {

// Labels in the UI's converted fonts, rendered on a 320x172 panel like the appliance's.
class LvglLabelRender : public ::testing::Test {
  protected:
    void SetUp() override {
        lv_init();
        panel = std::make_unique<lvgl_test::MemoryDisplay>(320, 172);
        screen = lv_screen_active();
        // An opaque black background makes every lit pixel part of some text.
        lv_obj_set_style_bg_color(screen, lv_color_black(), 0);
        lv_obj_set_style_bg_opa(screen, LV_OPA_COVER, 0);
    }
    void TearDown() override {
        // The display was built on the initialized library, so it goes before LVGL is shut down.
        panel.reset();
        lv_deinit();
    }

    lv_obj_t* label(const lv_font_t* font, const char* text, int32_t x, int32_t y) {
        lv_obj_t* l = lv_label_create(screen);
        lv_obj_set_style_text_font(l, font, 0);
        lv_obj_set_style_text_color(l, lv_color_white(), 0);
        lv_label_set_text(l, text);
        lv_obj_set_pos(l, x, y);
        return l;
    }

    // Panel pixels brighter than black inside and outside area.
    struct Lit {
        int inside = 0;
        int outside = 0;
    };
    Lit lit(const lv_area_t& area) const {
        Lit out;
        for (int32_t y = 0; y < 172; ++y) {
            for (int32_t x = 0; x < 320; ++x) {
                // Dim pixels at smoothed glyph edges count as lit too, so even a faint overflow is
                // found.
                if (panel->pixel(x, y) == 0) continue;
                // LVGL areas include both end coordinates, hence <= on the far edges.
                const bool in = x >= area.x1 && x <= area.x2 && y >= area.y1 && y <= area.y2;
                (in ? out.inside : out.outside)++;
            }
        }
        return out;
    }

    std::unique_ptr<lvgl_test::MemoryDisplay> panel;
    lv_obj_t* screen = nullptr;
};

TEST_F(LvglLabelRender, ClockDigitsFillTheirLabel) {
    lv_obj_t* digits = label(&vormand_font_79, "12", 20, 30);
    lvgl_test::step(33);
    lv_area_t box;
    lv_obj_get_coords(digits, &box);
    EXPECT_EQ(lv_area_get_height(&box), 79);
    const Lit l = lit(box);
    EXPECT_GT(l.inside, 1500);
    EXPECT_EQ(l.outside, 0);
    // Digits stand on the 1 px base line: the lowest lit row is the line's second-to-last.
    int32_t lowest = -1;
    for (int32_t y = box.y1; y <= box.y2; ++y) {
        for (int32_t x = box.x1; x <= box.x2; ++x) {
            if (panel->pixel(x, y) != 0) lowest = y;
        }
    }
    // For a box of rows 30 to 108 the lowest lit row must be 107. If nothing was drawn, lowest
    // stays -1 and the check fails.
    EXPECT_EQ(lowest, box.y2 - 1);
}

TEST_F(LvglLabelRender, ChineseAndLatinTextInTheTextFonts) {
    int32_t y = 0;
    for (const lv_font_t* font : {&vormand_font_18, &vormand_font_22, &vormand_font_24, &vormand_font_35}) {
        lv_obj_t* l = label(font, "设置 Wi-Fi", 4, y);
        lvgl_test::step(33);
        lv_area_t box;
        lv_obj_get_coords(l, &box);
        EXPECT_EQ(lv_area_get_height(&box), font->line_height);
        const Lit inside = lit(box);
        // Only the inside count is used here, because labels from earlier rounds are still on the
        // screen and lie outside this box.
        EXPECT_GT(inside.inside, 4 * font->line_height) << font->line_height;
        y += font->line_height + 2;
    }
    lv_obj_t* last = lv_obj_get_child(screen, -1);
    // Full panel width, from the top down to the bottom of the newest label, so this catches text
    // that runs below the last line.
    lv_area_t all{0, 0, 319, lv_obj_get_y2(last)};
    EXPECT_EQ(lit(all).outside, 0);
}

// A picture of the converted fonts for a person to look at: build/lvgl_fonts_sample.png.
TEST_F(LvglLabelRender, WritesASamplePicture) {
    label(&vormand_font_24, "PM 12:30", 200, 5);
    label(&vormand_font_24, "Settings 设置", 6, 5);
    label(&vormand_font_22, "IP: 192.168.1.20", 6, 36);
    label(&vormand_font_18, "HDMI 已连接, 1920x1080 @ 60", 6, 62);
    label(&vormand_font_10, "theme font 10 px: The quick brown fox", 6, 84);
    label(&lv_font_montserrat_14, "built-in 14 px font", 6, 98);
    label(&vormand_font_35, "USB 无线", 6, 118);
    label(&vormand_font_79, "07", 190, 80);
    lvgl_test::step(33);
    // The test fails only if the file cannot be written; how the text looks is left to the viewer.
    EXPECT_TRUE(panel->write_png(std::string(VORMAND_BINARY_DIR) + "/lvgl_fonts_sample.png"));
}

}  // namespace
