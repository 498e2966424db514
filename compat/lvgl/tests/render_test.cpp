// What the display refresh flushes, in which modes and orientations, and where the pixels land.
#include <algorithm>

#include "draw_fixture.h"

namespace {

// The fixture's panel turned by 90 degrees: its screen starts 172 pixels wide, and turning back to
// 0 makes it 320.
class RotatedDisplayTest : public DrawFixture {
  protected:
    lvgl_test::DisplayOptions options() const override {
        lvgl_test::DisplayOptions o;
        o.render_mode = LV_DISPLAY_RENDER_MODE_PARTIAL;
        o.rotation = LV_DISPLAY_ROTATION_90;
        return o;
    }
};

// A 172x320 panel turned by 90 degrees shows a 320x172 screen.
class PortraitPanelTest : public ::testing::Test {
  protected:
    void SetUp() override { lv_init(); }
    void TearDown() override { lv_deinit(); }
};

TEST_F(PortraitPanelTest, AMarkedPixelLandsWhereTheTurnedPanelHasItAndATouchMapsBack) {
    for (lv_display_render_mode_t mode : {LV_DISPLAY_RENDER_MODE_FULL, LV_DISPLAY_RENDER_MODE_PARTIAL}) {
        SCOPED_TRACE(mode);
        lvgl_test::DisplayOptions options;
        options.render_mode = mode;
        options.rotation = LV_DISPLAY_ROTATION_90;
        // Each mode gets a panel of its own, destroyed at the end of the loop body, so it is gone
        // before TearDown calls lv_deinit.
        lvgl_test::MemoryDisplay panel(172, 320, options);
        lv_display_set_default(panel.display());
        EXPECT_EQ(lv_display_get_horizontal_resolution(panel.display()), 320);
        lv_obj_t* screen = lv_display_get_screen_active(panel.display());
        lv_obj_remove_style_all(screen);
        lv_obj_set_style_bg_opa(screen, LV_OPA_COVER, 0);
        lv_obj_set_style_bg_color(screen, lv_color_hex(0x000000), 0);
        lv_obj_t* mark = lv_obj_create(screen);
        lv_obj_remove_style_all(mark);
        lv_obj_add_flag(mark, LV_OBJ_FLAG_CLICKABLE);
        lv_obj_set_style_bg_opa(mark, LV_OPA_COVER, 0);
        lv_obj_set_style_bg_color(mark, lv_color_hex(0xFF0000), 0);
        lv_obj_set_pos(mark, 300, 10);
        lv_obj_set_size(mark, 5, 5);
        int clicks = 0;
        lv_obj_add_event_cb(
            mark, [](lv_event_t* e) { ++*static_cast<int*>(lv_event_get_user_data(e)); }, LV_EVENT_CLICKED,
            &clicks);
        lvgl_test::step(41);
        // Logical (x, y) is physical column y, row W - 1 - x.
        EXPECT_EQ(panel.pixel(10, 319 - 300), 0xFF0000u);
        // The mark covers x 300 to 304 and y 10 to 14, so the opposite corner (304, 14) lies in
        // column 14, row 15.
        EXPECT_EQ(panel.pixel(14, 319 - 304), 0xFF0000u);
        // The next two reads sit one pixel outside the mark: x 299 falls in row 20, y 9 in column
        // 9. A placement that is off by one fails here.
        EXPECT_EQ(panel.pixel(10, 319 - 299), 0x000000u);
        EXPECT_EQ(panel.pixel(9, 319 - 300), 0x000000u);

        lvgl_test::ScriptedPointer touch(panel.display());
        // The click is given in physical coordinates: column 12, row 17 is logical x 319 - 17 =
        // 302, y 12, inside the mark. Column 100, row 100 becomes (219, 100), which misses it, so
        // the count stays at 1.
        touch.click(12, 17);
        EXPECT_EQ(clicks, 1);
        touch.click(100, 100);
        EXPECT_EQ(clicks, 1);
    }
}

TEST_F(RotatedDisplayTest, ScreensHearOfTheNewSizeWhenTheDisplayTurns) {
    std::vector<lv_area_t> old_sizes;
    lv_obj_add_event_cb(
        screen,
        [](lv_event_t* e) {
            // The event's param is the area before the change; the callback stores a copy, so the
            // checks can read it after the event is over.
            static_cast<std::vector<lv_area_t>*>(lv_event_get_user_data(e))
                ->push_back(*static_cast<lv_area_t*>(lv_event_get_param(e)));
        },
        LV_EVENT_SIZE_CHANGED, &old_sizes);
    lv_display_set_rotation(panel->display(), LV_DISPLAY_ROTATION_0);
    ASSERT_EQ(old_sizes.size(), 1u);
    EXPECT_EQ(lv_area_get_width(&old_sizes[0]), 172);
    EXPECT_EQ(lv_obj_get_width(screen), 320);
    lv_display_set_rotation(panel->display(), LV_DISPLAY_ROTATION_180);
    EXPECT_EQ(old_sizes.size(), 1u);  // the same size: nothing to tell
}

void delete_screen(lv_event_t* e) {
    lv_obj_delete(lv_event_get_target_obj(e));
}

// The fixture's screen and a second one that is not loaded delete themselves while the turn is
// being announced, so whatever walks the screens must cope with losing them. The last render has
// no check of its own; it has to run through with both gone.
TEST_F(RotatedDisplayTest, ASizeChangedCallbackMayDeleteScreens) {
    lv_obj_t* other = lv_obj_create(nullptr);
    lv_obj_add_event_cb(screen, delete_screen, LV_EVENT_SIZE_CHANGED, nullptr);
    lv_obj_add_event_cb(other, delete_screen, LV_EVENT_SIZE_CHANGED, nullptr);
    lv_display_set_rotation(panel->display(), LV_DISPLAY_ROTATION_0);
    EXPECT_FALSE(lv_obj_is_valid(other));
    render();
}

// With the fixture's default options the whole 320x172 screen comes in a single flush.
class FullModeTest : public DrawFixture {};

TEST_F(FullModeTest, OneFlushPerInvalidationAndNoneWithoutAChange) {
    render();
    ASSERT_EQ(panel->flushed().size(), 1u);
    EXPECT_EQ(panel->flushed()[0].x2, 319);
    EXPECT_EQ(panel->flushed()[0].y2, 171);
    EXPECT_TRUE(panel->flushed_last()[0]);
    lvgl_test::steps(5, 41);
    EXPECT_EQ(panel->flushed().size(), 1u);
    lv_obj_t* box = plain(screen, 10, 10, 10, 10);
    lv_obj_invalidate(box);
    // The box lies inside the screen and both are marked before one render, so the overlapping
    // areas end in a single flush: the total goes from 1 to 2.
    lv_obj_invalidate(screen);
    render();
    EXPECT_EQ(panel->flushed().size(), 2u);
    lvgl_test::steps(3, 41);
    EXPECT_EQ(panel->flushed().size(), 2u);
}

class PartialModeTest : public DrawFixture {
  protected:
    lvgl_test::DisplayOptions options() const override {
        lvgl_test::DisplayOptions o;
        o.render_mode = LV_DISPLAY_RENDER_MODE_PARTIAL;
        o.partial_rows = 20;
        return o;
    }
};

TEST_F(PartialModeTest, OnlyTheChangedAreasAreFlushedAndOnlyTheLastChunkIsLast) {
    // The buffer is bounded by pixels, not rows: 50 rows of 20 pixels are 1000, well under the
    // 6400 of 20 full rows, so this box goes out in one flush.
    lv_obj_t* a = plain(screen, 10, 10, 20, 50);
    lv_obj_t* b = plain(screen, 200, 100, 30, 30);
    render();
    const size_t whole_screen = panel->flushed().size();
    EXPECT_EQ(whole_screen, 9u);  // 172 rows, 20 at a time
    panel->clear_flushes();
    for (lv_obj_t* o : {a, b}) {
        lv_obj_set_style_bg_opa(o, LV_OPA_COVER, 0);
        lv_obj_set_style_bg_color(o, lv_color_hex(0x00FF00), 0);
    }
    render();
    const auto& areas = panel->flushed();
    ASSERT_EQ(areas.size(), 2u);
    EXPECT_EQ(areas[0].x1, 10);
    EXPECT_EQ(areas[0].y2, 59);
    EXPECT_EQ(areas[1].x1, 200);
    EXPECT_EQ(areas[1].y2, 129);
    EXPECT_EQ(panel->flushed_last(), (std::vector<bool>{false, true}));
    EXPECT_EQ(panel->pixel(215, 115), 0x00FF00u);
    EXPECT_EQ(panel->pixel(15, 15), 0x00FF00u);
    EXPECT_EQ(panel->pixel(100, 100), 0x000000u);
}

TEST_F(PartialModeTest, AnAreaTallerThanTheBufferComesInChunksTheLastOfThemLast) {
    render();
    panel->clear_flushes();
    lv_obj_invalidate(screen);
    render();
    ASSERT_EQ(panel->flushed().size(), 9u);
    EXPECT_EQ(panel->flushed()[0].y2, 19);
    // Eight chunks of 20 rows cover rows 0 to 159, which leaves 12 rows for the ninth.
    EXPECT_EQ(panel->flushed()[8].y1, 160);
    EXPECT_EQ(panel->flushed()[8].y2, 171);
    const std::vector<bool> last = panel->flushed_last();
    EXPECT_EQ(std::count(last.begin(), last.end(), true), 1);
    EXPECT_TRUE(last.back());
}

class DirectModeTest : public DrawFixture {
  protected:
    lvgl_test::DisplayOptions options() const override {
        lvgl_test::DisplayOptions o;
        o.render_mode = LV_DISPLAY_RENDER_MODE_DIRECT;
        o.two_buffers = true;
        return o;
    }
};

TEST_F(DirectModeTest, EachAreaIsFlushedFromTheWholeScreenBufferAndTheBuffersSwapAfterTheLast) {
    lv_obj_t* a = plain(screen, 10, 10, 10, 10);
    lv_obj_t* b = plain(screen, 200, 100, 10, 10);
    render();
    panel->clear_flushes();
    for (lv_obj_t* o : {a, b}) {
        lv_obj_set_style_bg_opa(o, LV_OPA_COVER, 0);
        lv_obj_set_style_bg_color(o, lv_color_hex(0xFFFFFF), 0);
    }
    render();
    ASSERT_EQ(panel->flushed().size(), 2u);
    // Had the buffers swapped between the two areas, the pointers would differ.
    EXPECT_EQ(panel->flushed_buffers()[0], panel->flushed_buffers()[1]);
    EXPECT_EQ(panel->flushed_last(), (std::vector<bool>{false, true}));
    EXPECT_EQ(panel->pixel(15, 15), 0xFFFFFFu);
    EXPECT_EQ(panel->pixel(205, 105), 0xFFFFFFu);

    // The next frame draws into the other buffer, which first takes what this one got.
    lv_obj_set_style_bg_color(a, lv_color_hex(0xFF0000), 0);
    render();
    // The flushes were not cleared, so index 2 is the new frame's only area, and index 0 still
    // names the buffer of the frame before.
    ASSERT_EQ(panel->flushed().size(), 3u);
    const uint8_t* other = panel->flushed_buffers()[2];
    EXPECT_NE(other, panel->flushed_buffers()[0]);
    // Row 105, column 205 at 320 pixels a row and 4 bytes a pixel is offset 135220, inside b. Only
    // a was changed for this frame, so white here must have been carried over from the other
    // buffer.
    const uint8_t* b_px = other + (105 * 320 + 205) * 4;
    EXPECT_EQ(b_px[0], 0xFF);
    EXPECT_EQ(b_px[2], 0xFF);
    EXPECT_EQ(panel->pixel(15, 15), 0xFF0000u);
}

}  // namespace
