/*
 * Starts UILVGLApp inside a sandboxed root where a regular file stands for the framebuffer, so the
 * pixels LVGL flushes can be read back as bytes. The fixture resets the key-value store and
 * redirects the app's log into a string, but leaves init(reso()) to the cases, because several
 * must first put pictures, a language or other store keys in place. The LVGL display, the flush
 * gate, the picture loader and the store are shared by the whole process, so a second app object
 * in a case meets what the first one set up. Results are read from the display, the panel bytes,
 * the log, the store and the app's "ui" document.
 */
#include "lvgl_main/app/ui_lvgl_app.h"

#include <gtest/gtest.h>
#include <spdlog/sinks/ostream_sink.h>
#include <spdlog/spdlog.h>

#include <fstream>
#include <sstream>

#include "kvmb_file.h"
#include "lvgl_main/app/display_flush.h"
#include "lvgl_main/app/window_registration.h"
#include "lvgl_main/clock/clock_widget.h"
#include "lvgl_main/clock/screen_off.h"
#include "lvgl_main/i18n/i18n.h"
#include "lvgl_main/picture_loader/lv_loader.h"
#include "memory_framebuffer.h"
#include "src/display/lv_display_private.h"
#include "test_support/sandbox.h"
#include "tools/kv_store.h"

namespace {

using nlohmann::json;

// In the test's root: the driver opens a regular file there.
std::string fb_path() {
    return test_support::in_root("/dev/fb0").string();
}

class LvglApp : public ::testing::Test {
  protected:
    void SetUp() override {
        KVStore::instance().reset();
        KVStore::instance().set_bool("need_exit", false);
        spdlog::set_level(spdlog::level::debug);
        app.init("debug", "console", "");
        // From here on the log goes to the string that logged() searches. The sink keeps a
        // reference to that stream, so the stream has to outlive the logging.
        app.get_logger()->sinks() = {std::make_shared<spdlog::sinks::ostream_sink_mt>(log)};
    }

    // The input names lead to no device in the sandbox, so a start with this record also shows
    // that the app comes up without input.
    UILVGLApp::InitReso reso() const { return {fb_path(), "/dev/input/none0", "/dev/input/none1", "none2"}; }

    void put_picture(const std::string& name, const KvmbFile& file) {
        const auto path = test_support::in_root(UILVGLApp::picture_root) / name;
        // A name may hold a folder, as "set/frame1" does, so the picture's own parent is created
        // and not just the picture root.
        std::filesystem::create_directories(path.parent_path());
        const auto bytes = file.bytes();
        // The temporary stream closes at the end of the statement, so the file is complete before
        // a start reads it.
        std::ofstream(path, std::ios::binary)
            .write(reinterpret_cast<const char*>(bytes.data()), bytes.size());
    }

    bool logged(const std::string& text) const { return log.str().find(text) != std::string::npos; }

    // Members are destroyed in reverse order: the app goes first, then the framebuffer it draws
    // on, and last the stream its log sink refers to.
    std::ostringstream log;
    // An upright panel of 172 by 320 pixels at 3 bytes each, 165120 bytes in all; the app turns it
    // into a 320 by 172 screen.
    MemoryFramebuffer framebuffer{fb_path(), 172, 320, 24};
    UILVGLApp app;
};

TEST_F(LvglApp, RefusesAnotherStartRecordAndThenStartsWithItsOwn) {
    EXPECT_TRUE(app.probe());
    // The any holds an int instead of an InitReso. The refused start must leave the app as it was:
    // the document is still null and a later start with the right type succeeds.
    EXPECT_FALSE(app.init(std::any{5}));
    EXPECT_TRUE(logged("Invalid arg<reso>"));
    EXPECT_EQ(app.get(), json());
    ASSERT_TRUE(app.init(reso()));
    EXPECT_EQ(app.get(), json::parse(R"({"ui_type": "LCD", "deprecated": [], "sleep_s": 0,
        "status": {"eth": false, "hid": false, "wifi": false, "hdmi": false}})"));
    EXPECT_EQ(app.name(), "ui");
}

TEST_F(LvglApp, TheDisplayIsTheFramebufferTurnedInFullFramesOfTwoBuffers) {
    ASSERT_TRUE(app.init(reso()));
    lv_display_t* display = lv_display_get_default();
    ASSERT_NE(display, nullptr);
    EXPECT_EQ(lv_display_get_horizontal_resolution(display), 320);
    EXPECT_EQ(lv_display_get_vertical_resolution(display), 172);
    EXPECT_EQ(lv_display_get_rotation(display), LV_DISPLAY_ROTATION_90);
    EXPECT_EQ(display->render_mode, LV_DISPLAY_RENDER_MODE_FULL);
    EXPECT_TRUE(lv_display_is_double_buffered(display));
    // 320 * 172 * 3 = 165120 bytes, one whole frame. Full render mode needs that much in each
    // buffer, since every refresh draws the complete screen.
    EXPECT_EQ(lv_display_get_buf_active(display)->data_size, 320u * 172u * 3u);
    EXPECT_EQ(display->flush_cb, gated_flush_cb);

    // A red screen reaches the panel: its first pixel row is the logical screen's left column.
    lv_obj_set_style_bg_color(lv_screen_active(), lv_color_hex(0xFF0000), 0);
    lv_refr_now(display);
    const auto& panel = framebuffer.bytes();
    EXPECT_EQ(panel[0], 0x00);  // blue, green, red in memory
    EXPECT_EQ(panel[1], 0x00);
    EXPECT_EQ(panel[2], 0xFF);
    // The last byte is the red part of the last pixel, so the fill reached the far end of the
    // panel as well as its start.
    EXPECT_EQ(panel[panel.size() - 1], 0xFF);
}

TEST_F(LvglApp, ASecondStartAnswersAtOnceAndAnotherAppSharesTheDisplay) {
    ASSERT_TRUE(app.init(reso()));
    lv_display_t* display = lv_display_get_default();
    // The buffer's address is kept as proof: if a later start allocated new buffers for the
    // display, the comparison at the end would differ.
    void* buffer = lv_display_get_buf_active(display)->data;
    EXPECT_TRUE(app.init(std::any{}));  // already started: the argument is not even looked at

    UILVGLApp other;
    other.init("debug", "console", "");
    ASSERT_TRUE(other.init(reso()));
    EXPECT_EQ(lv_display_get_default(), display);
    // No display follows the first in LVGL's list, so the second app added none of its own.
    EXPECT_EQ(lv_display_get_next(display), nullptr);
    EXPECT_EQ(lv_display_get_buf_active(display)->data, buffer);
}

TEST_F(LvglApp, AStartAfterLvglEndedMakesANewDisplayOnItsOwnFramebuffer) {
    ASSERT_TRUE(app.init(reso()));
    // This deletes the display while the first app object still exists. The next start has to
    // notice that LVGL is gone and build everything again, not reuse what the first app made.
    lv_deinit();
    EXPECT_EQ(lv_display_get_default(), nullptr);

    const std::string path = test_support::in_root("/dev/fb1").string();
    // A second panel at 16 bits, so the new display differs from the old one in colour format and
    // in size: 320 * 172 * 2 = 110080 bytes.
    MemoryFramebuffer panel{path, 172, 320, 16};
    UILVGLApp next;
    next.init("debug", "console", "");
    ASSERT_TRUE(next.init(UILVGLApp::InitReso{path, "", "", ""}));
    lv_display_t* display = lv_display_get_default();
    ASSERT_NE(display, nullptr);
    EXPECT_EQ(lv_display_get_color_format(display), LV_COLOR_FORMAT_RGB565);
    EXPECT_EQ(lv_display_get_buf_active(display)->data_size, 320u * 172u * 2u);
    EXPECT_EQ(display->flush_cb, gated_flush_cb);
    lv_obj_set_style_bg_color(lv_screen_active(), lv_color_hex(0x0000FF), 0);
    lv_refr_now(display);
    EXPECT_FALSE(panel.untouched());
    // The first panel stays as it was, which shows that the new display does not flush into the
    // framebuffer of the ended one.
    EXPECT_TRUE(framebuffer.untouched());
}

// A framebuffer depth and the LVGL colour format that a start has to choose for it.
struct Depth {
    std::uint32_t bits;
    lv_color_format_t format;
};

// Does not build on LvglApp, because that fixture's framebuffer is fixed at 24 bits and here the
// depth comes from the parameter.
class LvglAppDepth : public ::testing::TestWithParam<Depth> {};

TEST_P(LvglAppDepth, BuffersHoldAFullFrameOfTheFramebuffersFormat) {
    MemoryFramebuffer framebuffer{fb_path(), 172, 320, GetParam().bits};
    UILVGLApp app;
    app.init("debug", "console", "");
    ASSERT_TRUE(app.init(UILVGLApp::InitReso{fb_path(), "", "", ""}));
    lv_display_t* display = lv_display_get_default();
    EXPECT_EQ(lv_display_get_color_format(display), GetParam().format);
    // The product is taken before the division: 55040 pixels * 16 / 8 gives 110080 bytes, and 32
    // bits give 220160.
    EXPECT_EQ(lv_display_get_buf_active(display)->data_size, 320u * 172u * GetParam().bits / 8);
    lv_obj_set_style_bg_color(lv_screen_active(), lv_color_hex(0x0000FF), 0);
    lv_refr_now(display);
    EXPECT_FALSE(framebuffer.untouched());
}

// The last argument names the cases after their depth, such as "16bpp", so a failure tells which
// format broke.
INSTANTIATE_TEST_SUITE_P(Depths, LvglAppDepth,
                         ::testing::Values(Depth{16, LV_COLOR_FORMAT_RGB565},
                                           Depth{24, LV_COLOR_FORMAT_RGB888},
                                           Depth{32, LV_COLOR_FORMAT_XRGB8888}),
                         [](const auto& depth) { return std::to_string(depth.param.bits) + "bpp"; });

TEST_F(LvglApp, APausedGateAcknowledgesFlushesWithoutTouchingTheFramebuffer) {
    ASSERT_TRUE(app.init(reso()));
    lv_display_t* display = lv_display_get_default();
    // The answer tells whether the call changed the gate: a second pause in a row gives false, and
    // so does a second resume. The last step leaves the gate paused for the refreshes below.
    const bool steps[][2] = {
        // {pause or resume, answer}
        {true, true}, {true, false}, {false, true}, {false, false}, {true, true},
    };
    for (const auto& [pause, answer] : steps) {
        EXPECT_EQ(pause ? pause_display_flush() : resume_display_flush(), answer);
    }
    lv_obj_set_style_bg_color(lv_screen_active(), lv_color_hex(0x00FF00), 0);
    lv_refr_now(display);
    // A second refresh follows because LVGL waits for the flush before it: a gate that dropped a
    // flush without acknowledging it would leave the display stuck here.
    lv_obj_set_style_bg_color(lv_screen_active(), lv_color_hex(0x0000FF), 0);
    lv_refr_now(display);
    EXPECT_TRUE(framebuffer.untouched());
    EXPECT_EQ(display->flushing, 0);

    EXPECT_TRUE(resume_display_flush());
    // LVGL counts the blue screen as drawn already, since its flush was acknowledged. Without
    // marking the screen dirty again, the refresh would have nothing to send.
    lv_obj_invalidate(lv_screen_active());
    lv_refr_now(display);
    EXPECT_EQ(framebuffer.bytes()[0], 0xFF);  // blue
}

TEST_F(LvglApp, StartsWithoutInputDevicesPicturesOrAKnownLanguage) {
    // A language without translations falls back to "en-US", and an absent picture folder counts
    // as a successful load; neither stops the start.
    KVStore::instance().set("i18n_lang", "fr-FR");
    ASSERT_TRUE(app.init(reso()));
    EXPECT_TRUE(logged("load lvsrcs succ"));
    EXPECT_EQ(translation_locale(), "en-US");
}

TEST_F(LvglApp, TakesTheStoredLanguage) {
    KVStore::instance().set("i18n_lang", "zh-CN");
    ASSERT_TRUE(app.init(reso()));
    EXPECT_EQ(translation_locale(), "zh-CN");
}

TEST_F(LvglApp, ABadPictureFailsOneStartAndTheNextRunsWithThePicturesThatLoad) {
    put_picture("good", KvmbFile{});
    KvmbFile bad;
    // This checksum does not fit the content, which is what makes the loader refuse the file.
    bad.crc = 1;
    bad.name = "bad";
    put_picture("set/frame1", bad);
    // One good frame beside the bad one, so the later start can show that a set keeps the frames
    // that load.
    put_picture("set/frame2", KvmbFile{});

    // Without a marker from an earlier failure, one bad picture fails the whole start. The start
    // clears the loader, the good picture included, and leaves the marker for the next one.
    EXPECT_FALSE(app.init(reso()));
    EXPECT_TRUE(logged("load lvsrcs failed"));
    EXPECT_EQ(LvLoader::instance().in_frames("set"), std::nullopt);  // cleared
    EXPECT_TRUE(std::filesystem::exists(test_support::in_root(UILVGLApp::picture_failure_marker)));

    // The next start (the marker stays until reboot) goes on with what loads.
    UILVGLApp next;
    next.init("debug", "console", "");
    ASSERT_TRUE(next.init(reso()));
    // Only frame2 is left in the set; frame1 is skipped this time because the marker is there.
    EXPECT_EQ(LvLoader::instance().in_frames("set")->size(), 1u);

    // Once every picture loads again, the marker goes.
    std::filesystem::remove(test_support::in_root(UILVGLApp::picture_root) / "set/frame1");
    // The loader is shared by the process, so it is emptied first: what the third start reports
    // then comes from the files and not from the pictures of the second.
    LvLoader::instance().clear();
    UILVGLApp repaired;
    repaired.init("debug", "console", "");
    ASSERT_TRUE(repaired.init(reso()));
    EXPECT_FALSE(std::filesystem::exists(test_support::in_root(UILVGLApp::picture_failure_marker)));
}

TEST_F(LvglApp, ThePictureFailureMarkerIsNeverWrittenThroughALink) {
    KvmbFile bad;
    bad.crc = 1;
    put_picture("bad", bad);
    const auto marker = test_support::in_root(UILVGLApp::picture_failure_marker);
    // A link to a name nothing has yet: writing the marker through it would make that file.
    const auto target = test_support::in_root("/etc/kvm/made-through-a-link");
    std::filesystem::create_directories(marker.parent_path());
    // The link's target folder must exist. Otherwise a write through the link would fail for that
    // reason alone, and the case would prove nothing.
    std::filesystem::create_directories(target.parent_path());
    std::filesystem::create_symlink(target, marker);
    EXPECT_FALSE(app.init(reso()));
    EXPECT_FALSE(std::filesystem::exists(target));
}

TEST_F(LvglApp, RunNeedsAStartAndEndsWhenTheProcessStops) {
    EXPECT_EQ(app.run(), -1);
    EXPECT_TRUE(logged("NOT init"));
    ASSERT_TRUE(app.init(reso()));
    KVStore::instance().set_bool("led_strip_need_update", true);
    // Set before run(), so that the loop ends and returns 0 instead of holding the case forever.
    KVStore::instance().set_bool("need_exit", true);
    EXPECT_EQ(app.run(), 0);
    // The idle time is kept in milliseconds: 10 seconds become 10000. The LED request set above is
    // taken and its flag cleared in the same run.
    EXPECT_EQ(KVStore::instance().get_int("lvtimeout"), 10000);
    EXPECT_EQ(KVStore::instance().get_bool("led_strip_need_update"), false);
    // Set to 10 first, then by the Settings window's Panel page from timeout_widget (missing: "none").
    EXPECT_EQ(app.get()["sleep_s"], 0);
}

TEST_F(LvglApp, KeepsACopyOfTheLastStatus) {
    BasicStatus status;
    status.resolution = "1920x1080";
    status.has_wlan_ip = true;
    status.fps = 30;
    // The app has not been started with a record here; taking over a status does not depend on
    // that.
    app.on_basic_status(status);
    std::shared_lock lock(app.status_source()->lock);
    EXPECT_EQ(app.status_source()->status.resolution, "1920x1080");
    EXPECT_EQ(app.status_source()->status.has_wlan_ip, true);
    EXPECT_EQ(app.status_source()->status.fps, 30);
}

TEST_F(LvglApp, UiSetMergesExistingKeysAndSetsTheIdleMode) {
    ASSERT_TRUE(app.init(reso()));
    struct Case {
        const char* body;
        json sleep_s;                  // the stored "sleep_s" afterwards
        const char* timeout_widget;    // nullptr: not set
        std::optional<int> lvtimeout;  // nothing: not set
    };
    // The rows build on each other, because the app's document keeps its value from row to row:
    // "x" has the wrong type and leaves the 500 of the row before. 1500 seconds are stored as 1500
    // * 1000 = 1500000 ms, 2000.7 is cut to 2000 seconds first, and products too large for an int
    // end at INT_MAX.
    const Case cases[] = {
        {R"({"sleep_s": 0})", 0, "none", std::nullopt},
        {R"({"sleep_s": 1500})", 1500, "off", 1500000},
        {R"({"sleep_s": 500})", 500, nullptr, std::nullopt},
        {R"({"sleep_s": "x"})", 500, nullptr, std::nullopt},
        {R"({"sleep_s": 2000.7})", 2000.7, "off", 2000000},
        {R"({"sleep_s": 1e12})", 1e12, "off", INT_MAX},
        {R"({"sleep_s": 18446744073709551615})", 18446744073709551615ULL, "off", INT_MAX},
        {R"({"sleep_s": -5})", -5, nullptr, std::nullopt},
        {R"({"foo": 1})", -5, nullptr, std::nullopt},
    };
    for (const Case& c : cases) {
        // Emptied for each row, so a key that is absent afterwards was not written by this set().
        // The app's own document is not touched by it.
        KVStore::instance().reset();
        EXPECT_TRUE(app.set(json::parse(c.body))) << c.body;
        EXPECT_EQ(app.get()["sleep_s"], c.sleep_s) << c.body;
        auto widget = KVStore::instance().get_string("timeout_widget");
        if (c.timeout_widget) {
            EXPECT_EQ(widget, c.timeout_widget) << c.body;
        } else {
            EXPECT_FALSE(widget) << c.body;
        }
        auto timeout = KVStore::instance().get_int("lvtimeout");
        if (c.lvtimeout) {
            EXPECT_EQ(timeout, *c.lvtimeout) << c.body;
        } else {
            EXPECT_FALSE(timeout) << c.body;
        }
    }
    EXPECT_FALSE(app.get().contains("foo"));

    EXPECT_EQ(app.set(json::array({1})), std::unexpected(std::string("Input type error: not a json object")));
    // The merge goes into nested objects and drops what does not fit without failing: the number
    // for the text "ui_type" and the unknown "extra" are ignored, while "wifi" is taken.
    EXPECT_TRUE(app.set(json::parse(R"({"ui_type": 5, "status": {"wifi": true, "extra": 1}})")));
    EXPECT_EQ(app.get()["ui_type"], "LCD");
    EXPECT_EQ(app.get()["status"],
              json::parse(R"({"eth": false, "hid": false, "wifi": true, "hdmi": false})"));
}

TEST_F(LvglApp, EachWindowGetsItsOwnStatusBarAndOverlaysOnTheAppsState) {
    ASSERT_TRUE(app.init(reso()));
    // The resources carry the app's own status source and document, so a bar made from them reads
    // and writes the same state as the app.
    const WindowResources resources{nullptr, app.status_source(), app.ui_document()};
    auto bar = resources.new_status_bar();
    EXPECT_NE(bar, resources.new_status_bar());
    auto overlays = resources.new_overlays();
    // The order is fixed, clock first and screen-off second; the casts below rely on it.
    ASSERT_EQ(overlays.size(), 2u);
    EXPECT_TRUE(std::dynamic_pointer_cast<ClockWidget>(overlays[0]));
    EXPECT_TRUE(std::dynamic_pointer_cast<ScreenOff>(overlays[1]));

    // The bar reports the app's status into the app's "ui" document.
    BasicStatus status;
    status.has_eth_ip = true;
    app.on_basic_status(status);
    // As a window does, the bar's objects go before the bar.
    lv_obj_t* window = lv_obj_create(lv_screen_active());
    ASSERT_TRUE(bar->create(window));
    // This is the step that carries has_eth_ip over into "status.eth"; on_basic_status() alone
    // only stores the status.
    bar->update();
    EXPECT_EQ(app.get()["status"]["eth"], true);
    lv_obj_delete(window);
}

}  // namespace
