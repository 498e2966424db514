/*
 * Feeds JSON payloads to the host info window and reads back what its gauges and chart show. A few
 * calls go straight to the value helpers; the rest run through the fixture, where send() frames
 * the text, queues it on a channel and polls the hub, and step() ticks the window and then moves
 * the clock. The widgets are found by their place in the object tree, so a change of layout has to
 * be followed in the accessors. Payloads become visible at a refresh, about a second apart, which
 * is why the tests send first and then step past that second.
 */
#include "lvgl_main/windows/lvgl_window_host_info.h"

#include <gtest/gtest.h>

#include "../../hostinfo/tests/frame_bytes.h"
#include "../../hostinfo/tests/queue_channel.h"
#include "hostinfo/hi_hub.h"
#include "lvgl_main/pictures/builtin_previews.h"
#include "lvgl_main/windows/host_info_values.h"
#include "window_rig.h"

namespace {

using namespace std::chrono_literals;
using nlohmann::json;

// A number is cut toward zero (1234.9 gives 1234) and held to the int32_t range, a present value
// of another type counts as 0, and a missing key or a payload that is no object gives nullopt. The
// window depends on the difference between 0 and nullopt to keep old values.
TEST(HostInfoValues, PayloadValuesNeverConvertWithUndefinedBehaviour) {
    const struct {
        const char* payload;
        std::optional<int32_t> value;
    } cases[] = {
        {R"({"cpu_usage": 5000})", 5000},
        {R"({"cpu_usage": 1234.9})", 1234},
        {R"({"cpu_usage": -500})", -500},
        {R"({"cpu_usage": "5000"})", 0},
        {R"({"cpu_usage": null})", 0},
        {R"({"cpu_usage": [1]})", 0},
        {R"({"cpu_usage": 1e300})", INT32_MAX},
        {R"({"cpu_usage": -1e300})", INT32_MIN},
        {R"({"cpu_usage": 3000000000})", INT32_MAX},
        {R"({"cpu_usage": 18446744073709551615})", INT32_MAX},
        {R"({"cpu_usage": -9223372036854775808})", INT32_MIN},
        {R"({"mem_usage": 10})", std::nullopt},
        {R"([5000])", std::nullopt},
        {R"(5000)", std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.payload);
        EXPECT_EQ(payload_value(json::parse(c.payload), "cpu_usage"), c.value);
    }
    // Plain text, JSON with a comment in it and empty input all give no payload at all.
    EXPECT_FALSE(parse_payload(frame_bytes::bytes("not json")));
    EXPECT_FALSE(parse_payload(frame_bytes::bytes(R"({"a": 1 /* no comments */})")));
    EXPECT_FALSE(parse_payload({}));
    EXPECT_EQ(frequency_text(70), "3500");
    // The float nearest to INT32_MAX / 100 is 21474836, and 50 times that is 1073741800. A float
    // cannot hold this product exactly, so the text also shows that the multiplication is not done
    // in float.
    EXPECT_EQ(frequency_text(static_cast<float>(INT32_MAX) / 100), "1073741800");
    EXPECT_EQ(chart_point(-1e30F), INT32_MIN);
}

class HostInfo : public ::testing::Test {
  protected:
    void SetUp() override {
        ASSERT_TRUE(HIHub::instance().add_channel(channel));
        LvglWindowHostInfo::InitReso reso{
            logger, std::make_shared<StatusBar>(logger, &status, &ui_state), {}, [this] {
                return rig.clock();
            }};
        window = std::make_unique<LvglWindowHostInfo>(reso);
        window->create();
        window->resume({});
    }
    // The window goes first, while the rig and the states its status bar points to are still
    // alive.
    void TearDown() override { window.reset(); }

    void send(std::string_view payload) {
        channel->pending = frame_bytes::typed(1, frame_bytes::bytes(payload));
        HIHub::instance().poll();
    }
    // The tick comes before the clock moves, so a long step is noticed by the tick of the
    // following call. The default of 41 ms makes 25 steps 1025 ms, just over one refresh.
    int step(std::chrono::milliseconds ms = 41ms) {
        const int code = window->tick().code;
        rig.step(ms);
        return code;
    }
    lv_obj_t* panel_row() {
        return lv_obj_get_child(lv_obj_get_child(lv_obj_get_child(lv_screen_active(), 0), 0), -1);
    }
    // The row's first child holds the gauge tiles and its second the chart. A tile keeps its arc
    // as user data, and the arc's first child is the label with the value.
    lv_obj_t* tile(int i) { return lv_obj_get_child(lv_obj_get_child(panel_row(), 0), i); }
    lv_obj_t* arc(int i) { return static_cast<lv_obj_t*>(lv_obj_get_user_data(tile(i))); }
    std::string text(int i) { return lv_label_get_text(lv_obj_get_child(arc(i), 0)); }
    lv_obj_t* chart() { return lv_obj_get_child(lv_obj_get_child(panel_row(), 1), 0); }
    // The newest point of series i.
    int32_t last_point(int i) {
        lv_chart_series_t* series = lv_chart_get_series_next(chart(), nullptr);
        for (int n = 0; n < i; ++n) series = lv_chart_get_series_next(chart(), series);
        const uint32_t count = lv_chart_get_point_count(chart());
        const uint32_t start = lv_chart_get_x_start_point(chart(), series);
        // The array is a ring whose oldest point is at start, so the newest lies just before it;
        // the modulo covers the wrap, as with start 0, where it is the last element.
        return lv_chart_get_y_array(chart(), series)[(start + count - 1) % count];
    }
    bool indicator(int i, lv_color_t colour) {
        return lv_color_eq(lv_obj_get_style_arc_color(arc(i), LV_PART_INDICATOR), colour);
    }

    window_rig::Rig rig;
    std::shared_ptr<window_rig::TestLogger> logger = std::make_shared<window_rig::TestLogger>();
    GuardedBasicStatus status;
    GuardedJsonState ui_state;
    std::shared_ptr<QueueChannel> channel = std::make_shared<QueueChannel>("window-test");
    std::unique_ptr<LvglWindowHostInfo> window;
};

TEST_F(HostInfo, PayloadFillsTheGaugesAndOnePointPerSeriesEachSecond) {
    step();
    EXPECT_EQ(text(0), "0.0");
    EXPECT_EQ(text(1), "0.0");
    // Values come in hundredths: 5000 reads 50.0, while 7000 is charted as 70 and shown as a
    // frequency of 70 * 50 = 3500.
    send(R"({"cpu_usage": 5000, "gpu_usage": 7000, "mem_usage": 6600})");
    for (int i = 0; i < 25; ++i) step();
    EXPECT_EQ(text(0), "50.0");
    EXPECT_TRUE(indicator(0, lv_color_make(239, 189, 65)));
    EXPECT_EQ(text(1), "3500");
    // The ring begins at 270 degrees, the top, and 70 % of 360 is 252, so its end passes 360 and
    // wraps to 162.
    EXPECT_EQ(lv_arc_get_angle_end(arc(1)), 270 + 252 - 360);
    EXPECT_TRUE(indicator(1, lv_color_make(84, 175, 50)));
    EXPECT_EQ(text(2), "66.0");
    EXPECT_TRUE(indicator(2, lv_color_make(50, 116, 181)));
    EXPECT_EQ(last_point(0), 50);
    EXPECT_EQ(last_point(1), 70);
    EXPECT_EQ(last_point(2), 66);
    rig.write_png("host_info");

    // Not JSON: the last good values stay and are charted again, once for the second.
    send("not json");
    std::vector<int32_t> cpu_points;
    // 50 steps are 2050 ms, enough for two more refreshes.
    for (int i = 0; i < 50; ++i) {
        step();
        cpu_points.push_back(last_point(0));
    }
    EXPECT_EQ(text(0), "50.0");
    const uint32_t count = lv_chart_get_point_count(chart());
    const int32_t* points = lv_chart_get_y_array(chart(), lv_chart_get_series_next(chart(), nullptr));
    int charted = 0;
    for (uint32_t i = 0; i < count; ++i) charted += points[i] == 50;
    EXPECT_EQ(charted, 3);  // the good payload's refresh and the two after the bad one
}

// A wrong type overwrites the old value with 0, whereas an absent key leaves it: the last payload
// changes the GPU alone, and memory still reads -5.0.
TEST_F(HostInfo, WrongTypesAbsentKeysAndOutOfRangeValues) {
    send(R"({"cpu_usage": 5000, "gpu_usage": 7000, "mem_usage": 2500})");
    step();
    send(R"({"cpu_usage": "busy", "gpu_usage": 1e300, "mem_usage": -500})");
    // This tick runs before the second has passed; the step after it does the refresh.
    step(1000ms);
    step();
    EXPECT_EQ(text(0), "0.0");
    // A full ring is given as 0 to 360, because starting at 270 it would also end at 270, which is
    // the empty ring checked for memory below.
    EXPECT_EQ(lv_arc_get_angle_start(arc(1)), 0);
    EXPECT_EQ(lv_arc_get_angle_end(arc(1)), 360);
    EXPECT_EQ(text(2), "-5.0");
    EXPECT_EQ(lv_arc_get_angle_start(arc(2)), lv_arc_get_angle_end(arc(2)));
    send(R"({"gpu_usage": 100})");
    step(1000ms);
    step();
    EXPECT_EQ(text(0), "0.0");
    EXPECT_EQ(text(1), "50");
    EXPECT_EQ(text(2), "-5.0");
}

TEST_F(HostInfo, LongPressOnTheChartLeavesAtTheNextRefreshWithTheChartPreview) {
    step();
    EXPECT_EQ(window->preview().image(), builtin_preview("hostinfo_p2_c0"));
    // Turning the encoder moves the focus to the chart, which later selects the c1 preview in
    // place of c0.
    rig.turn(1);
    rig.steps(15);
    rig.key_down();
    int first_leave = -1;
    // If no leave comes in 40 steps, first_leave stays -1 and the lower bound below fails.
    for (int i = 0; i < 40 && first_leave < 0; ++i) {
        if (step() == WindowStatus::leave) first_leave = i;
    }
    rig.key_up();
    // The long press comes after 500 ms (12 steps); it is answered by the next refresh, within a second.
    EXPECT_GT(first_leave, 12);
    EXPECT_LE(first_leave, 12 + 25);
    window->pause();
    EXPECT_EQ(window->preview().image(), builtin_preview("hostinfo_p2_c1"));
    EXPECT_NE(logger->text().find("[hostinfo_p2_c1] get anim<IN> failed!"), std::string::npos);
}

}  // namespace
