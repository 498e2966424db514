/*
 * Tests the KVM overview window from its value helpers up to the widgets. The helpers turn status
 * numbers into a percentage, a text and a colour, and the status into four lines of text. The
 * fixture fills a shared status before the window is created, ticks the window with a clock it
 * controls and reads the tiles and lines from the object tree. The window refreshes about once a
 * second and changes its tile after three refreshes, so most expectations depend on counting
 * steps. Tests that change the status hold its lock and release it before the next tick.
 */
#include "lvgl_main/windows/lvgl_window_kvm_overview.h"

#include <gtest/gtest.h>

#include <cmath>
#include <mutex>

#include "lvgl_main/pictures/builtin_previews.h"
#include "lvgl_main/windows/kvm_overview_values.h"
#include "window_rig.h"

namespace {

using namespace std::chrono_literals;

bool same(lv_color_t a, lv_color_t b) {
    return lv_color_eq(a, b);
}

// CPU load is linear and changes to the darker colour somewhere between 12.34 and 66. Rates use a
// logarithmic scale up to 10000, while the bit rate is linear, so 2500 of 10000 is 25 %. Rate
// texts drop their decimal from 100 up, and they are cut, not rounded: 99.96 reads 99.9.
TEST(KvmOverviewValues, GaugesOfTheStatusValues) {
    const lv_color_t light = lv_color_make(128, 213, 83);
    const lv_color_t dark = lv_color_make(84, 175, 50);
    const lv_color_t yellow = lv_color_make(255, 217, 50);
    const struct {
        const char* what;
        GaugeValue value;
        float percent;
        const char* text;
        lv_color_t colour;
    } cases[] = {
        {"cpu 12.34", cpu_gauge(12.34F), 12.34F, "12.3", light},
        {"cpu 66.0", cpu_gauge(66.0F), 66.0F, "66.0", dark},
        {"rx 0.25", rate_gauge(0.25F, yellow), 0, "0.2", yellow},
        {"rx 123.45", rate_gauge(123.45F, yellow), std::log(124.0F) / std::log(10001.0F) * 100, "123",
         yellow},
        {"tx 99.96", rate_gauge(99.96F, light), std::log(100.0F) / std::log(10001.0F) * 100, "99.9", light},
        {"tx 20000", rate_gauge(20000, light), 100, "20000", light},
        {"tx negative", rate_gauge(-3, light), 0, "-3.0", light},
        {"bit rate 2500", bitrate_gauge(2500), 25, "2500", light},
        {"bit rate 25000", bitrate_gauge(25000), 99.9F, "10000", light},
        {"bit rate negative", bitrate_gauge(-1), 0, "0", light},
    };
    // Percentages are compared with a tolerance because they come from float logarithms; texts and
    // colours must match exactly.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_NEAR(c.value.percent, c.percent, 0.01);
        EXPECT_EQ(c.value.text, c.text);
        EXPECT_TRUE(same(c.value.colour, c.colour));
    }
    // The same case as a plain number: 123.45 is cut to 123, and log(124) / log(10001) is about
    // 0.523. Adding 1 makes a rate of 0 land on 0 %.
    EXPECT_NEAR(rate_gauge(123.45F, yellow).percent, 52.3, 0.05);
    EXPECT_EQ(log_gauge(5, 5, 3), 0);
    EXPECT_EQ(log_gauge(0, 10000, 10000), 100);
}

TEST(KvmOverviewValues, TextLinesOfTheStatus) {
    using Address = OverviewLines::Address;
    // With both addresses present, the wired one is shown.
    BasicStatus both;
    both.has_eth_ip = true;
    both.eth_ip = "10.0.0.2";
    both.has_wlan_ip = true;
    both.wlan_ip = "192.168.1.9";
    both.resolution = "1920x1080";
    both.fps = 60;
    BasicStatus wlan_only;
    wlan_only.has_eth_ip = false;
    wlan_only.has_wlan_ip = true;
    wlan_only.wlan_ip = "192.168.1.9";
    // A resolution of 0x0 means no picture, and it blanks the FPS line as well, although 30 is
    // set.
    wlan_only.resolution = "0x0";
    wlan_only.fps = 30;
    // The wired flag and the fps are left unset here: an unknown address counts as none, and an
    // unknown fps shows as dashes.
    BasicStatus none;
    none.has_wlan_ip = false;
    none.resolution = "1280x720";
    const struct {
        const char* what;
        OverviewLines lines;
        Address shown;
        const char* address;
        const char* mdns;
        const char* resolution;
        const char* fps;
    } cases[] = {
        {"eth and wlan", overview_lines(both, true, "box.local"), Address::eth, "IP: 10.0.0.2", "mDNS: box",
         "RES: 1920 x 1080", "FPS: 60"},
        {"wlan, no input", overview_lines(wlan_only, false, "box.local"), Address::wlan, "IP: 192.168.1.9",
         "mDNS: --", "RES: --", "FPS: --"},
        {"no address, no fps", overview_lines(none, true, ""), Address::none, "IP: --",
         "mDNS: ", "RES: 1280 x 720", "FPS: --"},
    };
    // The mDNS line shows the name without ".local". Dashes stand for mDNS being off, while an
    // empty name with mDNS on leaves the line blank after its label.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(c.lines.shown, c.shown);
        EXPECT_EQ(c.lines.address, c.address);
        EXPECT_EQ(c.lines.mdns, c.mdns);
        EXPECT_EQ(c.lines.resolution, c.resolution);
        EXPECT_EQ(c.lines.fps, c.fps);
    }
}

class FakeMdns : public MDNS::IDev {
  public:
    bool is_enabled() override { return enabled; }
    bool enable() override { return enabled = true; }
    // The assignment yields false and is negated, so the call switches the flag off and still
    // reports success.
    bool disable() override { return !(enabled = false); }
    bool enabled = true;
};

class KvmOverview : public ::testing::Test {
  protected:
    void SetUp() override {
        status.status.has_eth_ip = true;
        status.status.eth_ip = "10.0.0.2";
        status.status.resolution = "1920x1080";
        status.status.fps = 60;
        status.status.cpu_load = 42.5F;
        status.status.rx_rate = 123.45F;
        status.status.tx_rate = 0.25F;
        status.status.bitrate = 25000;
        // The same status object goes to the status bar and to the window, so one change in a test
        // reaches both.
        LvglWindowKvmOverview::InitReso reso{logger,
                                             std::make_shared<StatusBar>(logger, &status, &ui_state),
                                             {},
                                             &status,
                                             &mdns,
                                             [] { return std::string("box.local"); },
                                             [this] { return rig.clock(); }};
        window = std::make_unique<LvglWindowKvmOverview>(reso);
        window->create();
        window->resume({});
    }
    // The window is destroyed while the status, the mDNS fake and the rig it was given still
    // exist.
    void TearDown() override { window.reset(); }

    // One UI loop step: the window's tick, then LVGL's timers.
    int step(std::chrono::milliseconds ms = 41ms) {
        const int code = window->tick().code;
        rig.step(ms);
        return code;
    }

    // The tile shown and its arc's text.
    lv_obj_t* tile_area() { return lv_obj_get_child(content(), -1); }
    // The content is the first child of the window's root; its last child is the tile area.
    lv_obj_t* content() { return lv_obj_get_child(lv_obj_get_child(lv_screen_active(), 0), 0); }
    std::vector<lv_obj_t*> shown_tiles() {
        std::vector<lv_obj_t*> tiles;
        // Counting starts at 1 because child 0 of the tile area holds the text lines, which
        // shown_lines() reads.
        for (uint32_t i = 1; i < lv_obj_get_child_count(tile_area()); ++i) {
            lv_obj_t* tile = lv_obj_get_child(tile_area(), static_cast<int32_t>(i));
            if (!lv_obj_has_flag(tile, LV_OBJ_FLAG_HIDDEN)) tiles.push_back(tile);
        }
        return tiles;
    }
    static lv_obj_t* arc_of(lv_obj_t* tile) { return static_cast<lv_obj_t*>(lv_obj_get_user_data(tile)); }
    static std::string text_of(lv_obj_t* tile) {
        return lv_label_get_text(lv_obj_get_child(arc_of(tile), 0));
    }
    static std::string title_of(lv_obj_t* tile) {
        lv_obj_t* row = lv_obj_get_child(tile, 0);
        // The title is the last child of the tile's top row, so whatever stands before it does not
        // matter.
        return lv_label_get_text(lv_obj_get_child(row, -1));
    }
    std::vector<std::string> shown_lines() {
        lv_obj_t* column = lv_obj_get_child(lv_obj_get_child(tile_area(), 0), 0);
        std::vector<std::string> lines;
        for (uint32_t i = 0; i < lv_obj_get_child_count(column); ++i) {
            lv_obj_t* label = lv_obj_get_child(column, static_cast<int32_t>(i));
            // Hidden labels are left out, so an address line that is not in use does not appear in
            // the result.
            if (!lv_obj_has_flag(label, LV_OBJ_FLAG_HIDDEN)) lines.emplace_back(lv_label_get_text(label));
        }
        return lines;
    }

    window_rig::Rig rig;
    std::shared_ptr<window_rig::TestLogger> logger = std::make_shared<window_rig::TestLogger>();
    GuardedBasicStatus status;
    GuardedJsonState ui_state;
    FakeMdns mdns;
    std::unique_ptr<LvglWindowKvmOverview> window;
};

TEST_F(KvmOverview, TilesTurnEveryThreeRefreshesWithTheirValues) {
    std::vector<std::string> seen;
    // Four tiles with three refreshes each take 12 seconds, so the 13th shows the CPU tile again.
    for (int second = 0; second < 13; ++second) {
        EXPECT_EQ(step(1000ms), WindowStatus::stay);
        const auto tiles = shown_tiles();
        ASSERT_EQ(tiles.size(), 1U);
        seen.push_back(title_of(tiles[0]) + " " + text_of(tiles[0]));
    }
    const std::vector<std::string> expected = {
        "CPU % 42.5", "CPU % 42.5", "CPU % 42.5", "Mbps 123",   "Mbps 123",   "Mbps 123",  "Mbps 0.2",
        "Mbps 0.2",   "Mbps 0.2",   "Kpbs 10000", "Kpbs 10000", "Kpbs 10000", "CPU % 42.5"};
    EXPECT_EQ(seen, expected);
}

TEST_F(KvmOverview, RefreshesOncePerSecondOfTheMonotonicClock) {
    step();
    EXPECT_EQ(shown_lines(),
              (std::vector<std::string>{"IP: 10.0.0.2", "mDNS: box", "RES: 1920 x 1080", "FPS: 60"}));
    {
        std::unique_lock lock(status.lock);
        status.status.fps = 30;
        // An unset flag and a false one have the same effect: no address is shown.
        status.status.has_eth_ip = std::nullopt;
        status.status.has_wlan_ip = false;
    }
    mdns.enabled = false;
    for (int i = 0; i < 23; ++i) step();  // 943 ms later
    EXPECT_EQ(shown_lines()[3], "FPS: 60");
    // This tick comes at 24 * 41 = 984 ms, still too early; the next, at 1025 ms, brings the new
    // values.
    step();
    step();
    EXPECT_EQ(shown_lines(), (std::vector<std::string>{"IP: --", "mDNS: --", "RES: 1920 x 1080", "FPS: 30"}));
}

// Idle on an unchanged status, neither the ticks nor the refreshes give LVGL anything to draw.
TEST_F(KvmOverview, AnUnchangedStatusDrawsNothingAgain) {
    step();
    step(1000ms);
    // Proves that drawing is recorded at all, without which the empty list at the end would mean
    // nothing.
    ASSERT_FALSE(rig.display->flushed().empty());
    rig.display->clear_flushes();
    for (int i = 0; i < 23; ++i) step();
    step(100ms);  // the third refresh, on the same tile
    EXPECT_TRUE(rig.display->flushed().empty());
}

TEST_F(KvmOverview, FullCpuLoadDrawsAFullRingInTheDarkColour) {
    {
        std::unique_lock lock(status.lock);
        status.status.cpu_load = 100;
    }
    step();
    lv_obj_t* cpu = shown_tiles().at(0);
    EXPECT_EQ(text_of(cpu), "100.0");
    // At 100 % the arc runs from 0 to 360; a start at 270 would meet its own end and look empty.
    EXPECT_EQ(lv_arc_get_angle_start(arc_of(cpu)), 0);
    EXPECT_EQ(lv_arc_get_angle_end(arc_of(cpu)), 360);
    EXPECT_TRUE(same(lv_obj_get_style_arc_color(arc_of(cpu), LV_PART_INDICATOR), lv_color_make(84, 175, 50)));
    rig.write_png("kvm_overview");
}

TEST_F(KvmOverview, LongPressLeavesOnceAndPauseTakesTheGroups) {
    step();
    rig.key_down();
    int leaves = 0;
    // 20 steps are 820 ms, well past the long press, and the key is still held after the leave, so
    // a repeated answer would be counted.
    for (int i = 0; i < 20; ++i) leaves += step() == WindowStatus::leave;
    rig.key_up();
    // A few more steps catch a second leave that the release might cause.
    for (int i = 0; i < 3; ++i) leaves += step() == WindowStatus::leave;
    EXPECT_EQ(leaves, 1);
    window->pause();
    EXPECT_EQ(lv_indev_get_group(LvglInputManager::instance().keypad()), nullptr);
    EXPECT_TRUE(lv_obj_has_flag(lv_obj_get_child(lv_screen_active(), 0), LV_OBJ_FLAG_HIDDEN));
    window->resume({});
    // The long press answered before the pause does not make the resumed window leave again.
    EXPECT_EQ(step(), WindowStatus::stay);
}

TEST_F(KvmOverview, PreviewFallsBackToTheBuiltInPicture) {
    const WindowPreview preview = window->preview();
    ASSERT_NE(preview.image(), nullptr);
    // The picture has the size of the whole 320 x 172 display.
    EXPECT_EQ(preview.image()->header.w, 320U);
    EXPECT_EQ(preview.image()->header.h, 172U);
    EXPECT_EQ(preview.image(), builtin_preview("kvminfo_p0_c0"));
    EXPECT_NE(logger->text().find("[kvminfo_p0_c0] get anim<IN> failed!"), std::string::npos);
    window->anims();
    const std::string text = logger->text();
    // Equal positions mean the message stands in the log at most once.
    EXPECT_EQ(text.find("get anim<OUT>"), text.rfind("get anim<OUT>"));
}

}  // namespace
