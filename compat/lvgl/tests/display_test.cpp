/*
 * Checks when a display draws, what it hands to the flush callback, how it waits for an
 * acknowledgement, and what happens when it is deleted. record_flush logs each area and buffer
 * pointer in g_flushes and acknowledges at once unless g_ack is off, which leaves the flush open
 * as a slow panel would. SetUp resets this shared state and installs the callback; each drawing
 * test then chooses its buffers and render mode and advances time with step. Two tests add a
 * second thread, one for the acknowledgement and one for the tick.
 */
#include <algorithm>
#include <atomic>
#include <chrono>
#include <thread>
#include <vector>

#include "lvgl.h"
#include "lvgl_fixture.h"

namespace {

// The area is copied, as the pointer given to the callback is only good for the call. px_map is
// kept just to tell which buffer was used.
struct Flush {
    lv_area_t area;
    uint8_t* px_map;
};

std::vector<Flush> g_flushes;
bool g_ack = true;

void record_flush(lv_display_t* disp, const lv_area_t* area, uint8_t* px_map) {
    g_flushes.push_back({*area, px_map});
    if (g_ack) lv_display_flush_ready(disp);
}

class DisplayTest : public LvglFixture {
  protected:
    // The base class goes first because the last line needs its display. Each buffer holds a full
    // frame of 320 x 172 pixels at 4 bytes, 220160 bytes.
    void SetUp() override {
        LvglFixture::SetUp();
        g_flushes.clear();
        g_ack = true;
        buf1.assign(320 * 172 * 4, 0);
        buf2.assign(320 * 172 * 4, 0);
        lv_display_set_flush_cb(disp, record_flush);
    }
    // Members rather than locals, so the memory the display points to outlives the test body and
    // TearDown.
    std::vector<uint8_t> buf1;
    std::vector<uint8_t> buf2;
};

TEST_F(DisplayTest, FullModeFlushesTheWholeScreenOnlyAfterAChange) {
    lv_display_set_buffers(disp, buf1.data(), buf2.data(), static_cast<uint32_t>(buf1.size()),
                           LV_DISPLAY_RENDER_MODE_FULL);
    step(1);
    ASSERT_EQ(g_flushes.size(), 1u);
    EXPECT_EQ(g_flushes[0].area.x2, 319);
    EXPECT_EQ(g_flushes[0].area.y2, 171);
    steps(3, 41);
    EXPECT_EQ(g_flushes.size(), 1u);

    lv_obj_t* obj = lv_obj_create(screen);
    lv_obj_set_size(obj, 10, 10);
    step(41);
    // Only a 10 x 10 object changes, yet in full mode the third flush must start at x 0 again.
    lv_obj_add_state(obj, LV_STATE_CHECKED);
    step(41);
    ASSERT_EQ(g_flushes.size(), 3u);
    EXPECT_EQ(g_flushes[2].area.x1, 0);
    // Two buffers alternate.
    EXPECT_EQ(g_flushes[0].px_map, buf1.data());
    EXPECT_EQ(g_flushes[1].px_map, buf2.data());
    EXPECT_EQ(g_flushes[2].px_map, buf1.data());
}

// The library waits for lv_display_flush_ready: with one buffer before it renders again, with two before
// the next flush. The wait callback stands in for the panel's transfer finishing.
std::vector<size_t> g_waits;  // how many flushes had been made at each wait

void ack_on_wait(lv_display_t* disp) {
    g_waits.push_back(g_flushes.size());
    lv_display_flush_ready(disp);
}

TEST_F(DisplayTest, AnUnacknowledgedFlushHoldsTheNextOneBack) {
    for (bool two_buffers : {false, true}) {
        SCOPED_TRACE(two_buffers ? "two buffers" : "one buffer");
        g_flushes.clear();
        g_waits.clear();
        lv_display_set_buffers(disp, buf1.data(), two_buffers ? buf2.data() : nullptr,
                               static_cast<uint32_t>(buf1.size()), LV_DISPLAY_RENDER_MODE_FULL);
        lv_display_set_flush_wait_cb(disp, ack_on_wait);
        g_ack = false;
        step(41);
        EXPECT_EQ(g_flushes.size(), 1u);
        EXPECT_TRUE(g_waits.empty());
        lv_obj_invalidate(screen);
        step(41);
        ASSERT_EQ(g_flushes.size(), 2u);
        // The single wait came when one flush had been made, so the second was held back until the
        // first was acknowledged. The first frame finds nothing open and does not wait.
        EXPECT_EQ(g_waits, std::vector<size_t>{1});
        // Closes the second flush; otherwise the next round would begin with a wait and fail its
        // check for no waits.
        lv_display_flush_ready(disp);
    }
}

TEST_F(DisplayTest, WithoutAWaitCallbackTheNextRenderSpinsUntilTheFlushIsAcknowledged) {
    lv_display_set_buffers(disp, buf1.data(), nullptr, static_cast<uint32_t>(buf1.size()),
                           LV_DISPLAY_RENDER_MODE_FULL);
    g_ack = false;
    step(41);
    ASSERT_EQ(g_flushes.size(), 1u);
    std::atomic<bool> acked{false};
    std::thread panel([&] {
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
        // Set before the acknowledgement: the other way round, the main thread could finish its
        // step and still read false.
        acked = true;
        lv_display_flush_ready(disp);
    });
    lv_obj_invalidate(screen);
    step(41);
    // Read before the join, because afterwards it would be true in any case and prove nothing.
    const bool acked_before_second = acked;
    panel.join();
    EXPECT_EQ(g_flushes.size(), 2u);
    EXPECT_TRUE(acked_before_second);
    lv_display_flush_ready(disp);
}

// 100 bytes cannot hold a full frame, so no buffer is taken over and the steps have nothing to
// draw into.
TEST_F(DisplayTest, TooSmallBuffersAreRefusedAndNothingIsFlushed) {
    lv_display_set_buffers(disp, buf1.data(), nullptr, 100, LV_DISPLAY_RENDER_MODE_FULL);
    EXPECT_EQ(lv_display_get_buf_active(disp), nullptr);
    steps(2, 41);
    EXPECT_TRUE(g_flushes.empty());
}

TEST_F(DisplayTest, PartialModeFlushesInChunksThatFitTheBuffer) {
    // 172 rows in chunks of 10 give 17 full chunks and a last one with rows 170 and 171, hence 18
    // flushes.
    const uint32_t ten_rows = 320 * 4 * 10;
    lv_display_set_buffers(disp, buf1.data(), nullptr, ten_rows, LV_DISPLAY_RENDER_MODE_PARTIAL);
    step(1);
    ASSERT_EQ(g_flushes.size(), 18u);
    EXPECT_EQ(g_flushes[0].area.y2, 9);
    EXPECT_EQ(g_flushes[17].area.y1, 170);
    EXPECT_EQ(g_flushes[17].area.y2, 171);
}

// Areas include their last row and column, so both ends are compared with equality.
bool flushed(int32_t x, int32_t y) {
    return std::any_of(g_flushes.begin(), g_flushes.end(), [&](const Flush& f) {
        return x >= f.area.x1 && x <= f.area.x2 && y >= f.area.y1 && y <= f.area.y2;
    });
}

TEST_F(DisplayTest, PartialModeRedrawsWhereAMovedObjectWasAndIs) {
    lv_display_set_buffers(disp, buf1.data(), nullptr, static_cast<uint32_t>(buf1.size()),
                           LV_DISPLAY_RENDER_MODE_PARTIAL);
    lv_obj_t* row = lv_obj_create(screen);
    lv_obj_remove_style_all(row);
    lv_obj_set_size(row, 320, 40);
    lv_obj_set_y(row, 120);
    lv_obj_set_flex_flow(row, LV_FLEX_FLOW_ROW);
    lv_obj_t* item = lv_obj_create(row);
    lv_obj_set_size(item, 20, 20);
    lv_obj_t* moved = lv_obj_create(screen);
    lv_obj_set_size(moved, 20, 20);
    lv_obj_set_pos(moved, 10, 10);
    step(1);
    const struct {
        const char* how;
        void (*move)(lv_obj_t* moved, lv_obj_t* item);
        lv_obj_t* obj;
        lv_point_t from;
        lv_point_t to;
    } cases[] = {
        {"set_pos", [](lv_obj_t* o, lv_obj_t*) { lv_obj_set_pos(o, 200, 60); }, moved, {10, 10}, {200, 60}},
        {"layout",
         [](lv_obj_t*, lv_obj_t* i) {
             lv_obj_t* before = lv_obj_create(lv_obj_get_parent(i));
             lv_obj_set_size(before, 100, 20);
             lv_obj_move_to_index(before, 0);
         },
         item,
         {0, 120},
         {100, 120}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.how);
        g_flushes.clear();
        c.move(moved, item);
        step(41);
        EXPECT_EQ(lv_obj_get_x(c.obj), c.to.x);
        // Both places matter: the old one must be redrawn to remove the object and the new one to
        // show it. The far corner of a 20 px object is at +19.
        for (const lv_point_t corner : {c.from, c.to}) {
            EXPECT_TRUE(flushed(corner.x, corner.y));
            EXPECT_TRUE(flushed(corner.x + 19, corner.y + 19));
        }
    }
}

// The main thread keeps running the handler while the tick moves. Exactly 1000 ms must have passed
// after the join, so no increment may be lost.
TEST_F(DisplayTest, TickMayBeAdvancedFromAnotherThread) {
    const uint32_t before = lv_tick_get();
    std::thread ticker([] {
        for (int i = 0; i < 1000; ++i) lv_tick_inc(1);
    });
    for (int i = 0; i < 100; ++i) lv_timer_handler();
    ticker.join();
    EXPECT_EQ(lv_tick_elaps(before), 1000u);
}

// What a display's DELETE callback found: the target, and whether its screen was still there.
struct DeleteSeen {
    void* target = nullptr;
    bool screen_there = false;
    int calls = 0;
};

void on_display_delete(lv_event_t* e) {
    auto* seen = static_cast<DeleteSeen*>(lv_event_get_user_data(e));
    auto* disp = static_cast<lv_display_t*>(lv_event_get_target(e));
    seen->target = disp;
    // A screen that can still be found shows that the callback runs before the display's contents
    // are torn down.
    seen->screen_there = lv_display_get_screen_active(disp) != nullptr;
    ++seen->calls;
}

TEST_F(DisplayTest, ItsDeleteCallbacksRunFirstWhenItIsDeletedOrTheLibraryEnds) {
    DeleteSeen by_delete;
    DeleteSeen other_code;
    lv_display_t* second = lv_display_create(100, 50);
    lv_display_add_event_cb(second, on_display_delete, LV_EVENT_DELETE, &by_delete);
    // Registered for another event on the same display, to show that the deletion reaches only
    // matching callbacks.
    lv_display_add_event_cb(second, on_display_delete, LV_EVENT_REFRESH, &other_code);
    lv_display_delete(second);
    EXPECT_EQ(by_delete.target, second);
    EXPECT_TRUE(by_delete.screen_there);
    EXPECT_EQ(by_delete.calls, 1);
    EXPECT_EQ(other_code.calls, 0);

    DeleteSeen by_deinit;
    // Listening to all events makes the count of 1 stricter: lv_deinit may send this display its
    // DELETE and nothing else.
    lv_display_add_event_cb(disp, on_display_delete, LV_EVENT_ALL, &by_deinit);
    lv_deinit();
    EXPECT_EQ(by_deinit.target, disp);
    EXPECT_EQ(by_deinit.calls, 1);
    // Starts the library again so that the fixture's cleanup after the test does not meet one that
    // is shut down.
    lv_init();
}

}  // namespace
