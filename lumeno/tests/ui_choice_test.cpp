/*
 * Checks which UI application a start-up picks and what that application is handed. Each run goes
 * through the whole of lumeno_main with fake applications behind the factories in StartupDeps,
 * where the OLED one comes first and the LVGL one second. The choice depends on the hardware
 * edition line, the slow-frame markers, the framebuffer file and whether probe and init succeed,
 * so the tests arrange those in the sandbox and then read the fakes' recorded calls, the program's
 * result and its log. The sandbox is shared by the rows of a table, so files that steer the choice
 * are removed before each row.
 */
#include "lumeno/ui_choice.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "fake_ui_app.h"
#include "lumeno_test_support.h"

namespace {

using testing::ElementsAre;
using testing::HasSubstr;

// none stands for a run that ends with -1 because no candidate could be started.
enum class Chosen { none, oled, lvgl };

struct Case {
    const char* name;
    const char* edition;
    int markers;  // slow-frame markers present: 0, 1 or 2
    // When false, an empty factory is passed, as in a build without that application.
    bool oled_built;
    FakeUiApp::Script oled;
    bool fb;
    bool lvgl_built;
    FakeUiApp::Script lvgl;
    Chosen chosen;
};

// The two results differ so that the program's own result tells which application ran: 11 for the
// OLED one, 22 for the LVGL one.
constexpr FakeUiApp::Script starts{.result = 11};
constexpr FakeUiApp::Script lvgl_starts{.result = 22};
constexpr FakeUiApp::Script no_probe{.probe = false};
constexpr FakeUiApp::Script no_init{.init = false};

TEST(UiChoiceTest, ChoosesTheFirstApplicationThatStarts) {
    const Case cases[] = {
        {"oled on the first family", "Harl-A v2", 0, true, starts, true, true, lvgl_starts, Chosen::oled},
        {"one marker keeps the oled", "Harl", 1, true, starts, true, true, lvgl_starts, Chosen::oled},
        {"both markers skip the oled", "Harl", 2, true, starts, true, true, lvgl_starts, Chosen::lvgl},
        {"oled probe fails", "Harl", 0, true, no_probe, true, true, lvgl_starts, Chosen::lvgl},
        {"oled init fails", "Harl", 0, true, no_init, true, true, lvgl_starts, Chosen::lvgl},
        {"oled fails and no framebuffer", "Harl", 0, true, no_probe, false, true, lvgl_starts, Chosen::none},
        {"second family never tries the oled", "Mesel-B", 0, true, starts, true, true, lvgl_starts,
         Chosen::lvgl},
        {"lvgl probe fails", "Mesel", 0, true, starts, true, true, no_probe, Chosen::none},
        {"lvgl init fails", "unknown board", 0, true, starts, true, true, no_init, Chosen::none},
        {"no framebuffer", "", 0, true, starts, false, true, lvgl_starts, Chosen::none},
        {"neither built", "Harl", 0, false, starts, true, false, lvgl_starts, Chosen::none},
    };
    const auto markers = test_support::in_root("/dev/shm/corvane/ui");
    const auto fb = test_support::in_root("/dev/fb0");
    for (const auto& c : cases) {
        // Markers left by the row before would make the OLED application be skipped in this one.
        std::filesystem::remove_all(markers);
        std::filesystem::remove(fb);
        if (c.markers >= 1) test_support::write_file(markers / "u8g2f1", "");
        // With markers = 1 only the first file exists and the OLED application is still tried; it
        // takes both files to skip it.
        if (c.markers >= 2) test_support::write_file(markers / "u8g2f2", "");
        if (c.fb) test_support::write_file(fb, "");

        std::shared_ptr<FakeUiApp> oled, lvgl;
        // Counts how often each factory is called, which separates an application that was never
        // made from one that was made and then failed.
        int oled_made = 0, lvgl_made = 0;
        StartupDeps deps{
            HardwareInfo::from_line(c.edition),
            c.oled_built ? fake_factory(oled, c.oled, {"wifi"}, &oled_made) : UiAppFactory{},
            c.lvgl_built ? fake_factory(lvgl, c.lvgl, {"wifi", "lvtime"}, &lvgl_made) : UiAppFactory{}};
        auto run = run_lumeno({"-d"}, deps);

        // Restates the rule for the OLED application: "Harl" with one marker gives one attempt,
        // "Harl" with two markers or "Mesel" gives none. The framebuffer plays no part in it.
        bool oled_tried = HardwareInfo::from_line(c.edition).is_harl() && c.markers < 2 && c.oled_built;
        EXPECT_EQ(oled_made, oled_tried ? 1 : 0) << c.name;
        // The LVGL factory is called only after the OLED application is ruled out and only with a
        // framebuffer, so "oled fails and no framebuffer" expects 0 even though it is built.
        EXPECT_EQ(lvgl_made, c.chosen != Chosen::oled && c.fb && c.lvgl_built ? 1 : 0) << c.name;
        if (oled) {
            // The logger is set up before the probe, so a failing probe can already log.
            EXPECT_EQ(oled->calls.front(), "logger debug console /dev/null") << c.name;
            // Counts the steps reached: logger and probe make 2 when the probe fails, a failing
            // init makes 3, and the run of a chosen application makes 4.
            EXPECT_EQ(oled->calls.size(), c.oled.probe ? (c.chosen == Chosen::oled ? 4U : 3U) : 2U) << c.name;
        }
        switch (c.chosen) {
            case Chosen::none:
                EXPECT_EQ(run.result, -1) << c.name;
                EXPECT_THAT(run.out, HasSubstr("[main] [error] could not find any ui app")) << c.name;
                // The flag gets its first value only once an application has been chosen, so here
                // it does not exist at all, which is different from being false.
                EXPECT_FALSE(KVStore::instance().get_string("need_exit").has_value()) << c.name;
                if (!c.fb) {
                    EXPECT_THAT(run.out, HasSubstr("[main] [warning] fb /dev/fb0 not found")) << c.name;
                }
                break;
            case Chosen::oled:
                EXPECT_EQ(run.result, 11) << c.name;
                EXPECT_EQ(oled->need_exit_at_run, "false") << c.name;
                // Only the sub-apps named in the fake's list add their routes. The OLED fake was
                // given just wifi, so lvtime answers 404 here and 200 in the LVGL case, while ui,
                // usbscreen and ledstrip answer with either application.
                EXPECT_EQ(
                    oled->api_status,
                    (std::map<std::string, int>{
                        {"ui", 200}, {"wifi", 200}, {"lvtime", 404}, {"usbscreen", 200}, {"ledstrip", 200}}))
                    << c.name;
                EXPECT_THAT(run.out, HasSubstr("try to load UIU8G2App")) << c.name;
                break;
            case Chosen::lvgl:
                EXPECT_EQ(run.result, 22) << c.name;
                EXPECT_EQ(lvgl->need_exit_at_run, "false") << c.name;
                EXPECT_THAT(lvgl->calls,
                            ElementsAre("logger debug console /dev/null", "probe", "init", "run"))
                    << c.name;
                EXPECT_EQ(
                    lvgl->api_status,
                    (std::map<std::string, int>{
                        {"ui", 200}, {"wifi", 200}, {"lvtime", 200}, {"usbscreen", 200}, {"ledstrip", 200}}))
                    << c.name;
                break;
        }
        if (c.chosen != Chosen::none) {
            // It was "false" while the application ran and is "true" now, so it was raised in
            // between, by the stop.
            EXPECT_EQ(KVStore::instance().get_string("need_exit"), "true") << c.name;
            EXPECT_THAT(run.out, HasSubstr("Server thread terminated successfully")) << c.name;
        }
    }
}

TEST(UiChoiceTest, TheLvglApplicationGetsTheFramebufferAndTheScannedDevices) {
    auto input = test_support::in_root("/sys/class/input");
    auto devices = test_support::in_root("/sys/devices/virtual/input");
    // Event numbers 2 and 4 leave gaps, so a scan that assumed consecutive numbers from 0 would
    // miss the devices.
    for (auto [event, name] : {std::pair{2, "gpio_keys"}, std::pair{4, "rotary@0"}}) {
        auto dir = devices / ("input" + std::to_string(event)) / ("event" + std::to_string(event));
        test_support::write_file(dir / "device" / "name", std::string(name) + "\n");
        std::filesystem::create_directories(input);
        // The class directory holds links into the device tree, as sysfs does, so the scan has to
        // follow links to find the names.
        std::filesystem::create_directory_symlink(dir, input / ("event" + std::to_string(event)));
    }
    // A path other than the default /dev/fb0 shows that the setting is used both for the existence
    // check and in the context.
    write_config("[ui]\nfb = '/dev/fb1'\nsetup = false\n");
    test_support::write_file(test_support::in_root("/dev/fb1"), "");

    std::shared_ptr<FakeUiApp> lvgl;
    StartupDeps deps{HardwareInfo::from_line("Mesel"), {}, fake_factory(lvgl, lvgl_starts, {})};
    auto run = run_lumeno({}, deps);
    EXPECT_EQ(run.result, 22);
    ASSERT_TRUE(lvgl && lvgl->context);
    EXPECT_EQ(lvgl->context->fb, "/dev/fb1");
    // The path is built from the event whose name matched: "rotary@0" was put at event4, so the
    // result is /dev/input/event4.
    EXPECT_EQ(lvgl->context->input.rotary, "/dev/input/event4");
    EXPECT_EQ(lvgl->context->input.rokey, "/dev/input/event2");
    // No touch device was created, and the field still holds this name, which is not a device
    // path.
    EXPECT_EQ(lvgl->context->input.tp, "hyn_ts");
    // Without -d and without a [log] section the defaults apply, unlike the debug console logger
    // of the table test.
    EXPECT_EQ(lvgl->context->log_type, "file");
    EXPECT_EQ(lvgl->context->log_level, "error");
}

TEST(UiChoiceTest, TheChosenApplicationObservesTheMonitorsWhileItRuns) {
    test_support::write_file(test_support::in_root("/etc/kvm/server.txt"), "vormand\n");
    struct Observing {
        const char* edition;
        bool fb;
        bool key_reports;  // only the OLED application observes the key
    } cases[] = {{"Harl", false, true}, {"Mesel", true, false}};
    // The edition and the framebuffer together fix the choice: "Harl" runs the OLED fake without a
    // framebuffer, and "Mesel" runs the LVGL fake with one.
    for (const auto& c : cases) {
        std::filesystem::remove(test_support::in_root("/dev/fb0"));
        if (c.fb) test_support::write_file(test_support::in_root("/dev/fb0"), "");
        std::shared_ptr<FakeUiApp> oled, lvgl;
        FakeUiApp::Script script{.ask_api = false, .until_status = true};
        StartupDeps deps{HardwareInfo::from_line(c.edition), fake_factory(oled, script, {}),
                         fake_factory(lvgl, script, {})};
        auto run = run_lumeno({"-d"}, deps);
        auto& app = c.fb ? lvgl : oled;
        ASSERT_TRUE(app) << c.edition;
        EXPECT_EQ(run.result, 0) << c.edition;
        EXPECT_GE(app->statuses.load(), 1) << c.edition;
        // The file holds "vormand" in lower case with a line end, and the observer receives the
        // display form.
        EXPECT_EQ(app->server_type, "Vormand") << c.edition;
        // Compares two booleans, so it also fails if the LVGL application receives a key report.
        EXPECT_EQ(app->key_reports.load() > 0, c.key_reports) << c.edition;
    }
}

TEST(UiChoiceTest, TheOledApplicationIsHandedTheWifiSubAppOfTheServices) {
    std::shared_ptr<FakeUiApp> oled;
    StartupDeps deps{HardwareInfo::from_line("Harl"), fake_factory(oled, starts, {}), {}};
    auto run = run_lumeno({"-d"}, deps);
    EXPECT_EQ(run.result, 11);
    ASSERT_TRUE(oled && oled->context);
    EXPECT_NE(oled->context->oled_wifi_app, nullptr);
}

TEST(UiChoiceTest, TheBuiltInOledApplicationNeedsADisplayOnTheBus) {
    // Uses the real factory from production_deps, with no LVGL factory to fall back on, so a
    // failed start must end in -1.
    StartupDeps deps{HardwareInfo::from_line("Harl"), production_deps().oled_app, {}};
    auto run = run_lumeno({"-d"}, deps);
    EXPECT_EQ(run.result, -1);
    EXPECT_THAT(run.out, HasSubstr("try to use UIU8G2App"));
    // The "use" line appears when the application is tried, the "load" line when it is chosen, so
    // having only the first shows that it was given up in between.
    EXPECT_THAT(run.out, testing::Not(HasSubstr("try to load UIU8G2App")));
    EXPECT_THAT(run.out, HasSubstr("could not find any ui app"));
}

}  // namespace
