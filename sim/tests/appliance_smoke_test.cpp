#include <gtest/gtest.h>
#include <httplib.h>
#include <nlohmann/json.hpp>

#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "simulator_run.h"
#include "simulator_test.h"
#include "strip_record.h"
#include "test_support/sandbox.h"

namespace {

class ApplianceSmokeTest : public SimulatorTest {};

double mean_red(const std::vector<Rgb>& leds, size_t first, size_t count) {
    return mean_of(leds, &Rgb::red, first, count);
}

// The appliance simulator's smoke run, on a terminal as a person starts it: vidaxo and lumeno start,
// switching the strip on through the local API makes the SPI traffic follow the captured picture's edges,
// switching it off makes it black, the terminal's key l switches it off and on again with its stored counts,
// and SIGTERM stops both with status 0, lumeno first, each end told once, with no frame left held (vidaxo
// would otherwise fail to reset its pools and ask for a reboot).
TEST_F(ApplianceSmokeTest, TheStripFollowsTheTestPatternAndBothProgramsStopInOrder) {
    SimulatorRun run("oled", SimulatorRun::Start::here_on_a_terminal);
    ASSERT_TRUE(run.started());
    httplib::Client api("127.0.0.1", 65501);
    api.set_connection_timeout(1);
    ASSERT_TRUE(SimulatorRun::wait_for([&] { return api.Get("/api/ledstrip/get") != nullptr; },
                                       std::chrono::seconds(20)))
        << run.output();

    // 5 LEDs along the top and bottom, 3 along the sides: left bottom to top, top, right, bottom.
    auto on =
        api.Post("/api/ledstrip/set", R"({"on":true,"hor":5,"ver":3,"brightness":92})", "application/json");
    ASSERT_TRUE(on);
    EXPECT_EQ(on->status, 200) << on->body;
    ASSERT_TRUE(SimulatorRun::wait_for([] { return read_strip().transfers > 20; }, std::chrono::seconds(10)))
        << run.output();
    const auto lit = read_strip();
    ASSERT_EQ(lit.leds.size(), 16U);
    // The test pattern's top edge is red: the top run is the reddest, and every LED shows the picture.
    const double top = mean_red(lit.leds, 3, 5);
    EXPECT_GT(top, mean_red(lit.leds, 0, 3));
    EXPECT_GT(top, mean_red(lit.leds, 8, 3));
    EXPECT_GT(top, mean_red(lit.leds, 11, 5));
    for (const auto& led : lit.leds) EXPECT_GT(led.red, 0);

    auto off = api.Post("/api/ledstrip/set", R"({"on":false})", "application/json");
    ASSERT_TRUE(off);
    EXPECT_TRUE(SimulatorRun::wait_for(
        [] {
            const auto record = read_strip();
            if (record.leds.empty()) return false;
            for (const auto& led : record.leds)
                if (led.red != 0 || led.green != 0 || led.blue != 0) return false;
            return true;
        },
        std::chrono::seconds(5)));

    // The terminal's key l switches the strip off while it is on, and on with its stored counts and
    // brightness while it is off (the counts differ from the ones the key once wrote).
    const auto strip_state = [&] {
        const auto answer = api.Get("/api/ledstrip/get");
        return answer ? nlohmann::json::parse(answer->body, nullptr, false) : nlohmann::json();
    };
    ASSERT_TRUE(
        api.Post("/api/ledstrip/set", R"({"on":true,"hor":7,"ver":4,"brightness":50})", "application/json"));
    const auto stored = strip_state();
    ASSERT_EQ(stored["on"], true) << stored;
    ASSERT_TRUE(run.type("l"));
    EXPECT_TRUE(run.wait_for_output("ledstrip off: {\"status\":\"ok\"}", std::chrono::seconds(10)))
        << run.output();
    EXPECT_EQ(strip_state()["on"], false);
    ASSERT_TRUE(run.type("l"));
    EXPECT_TRUE(run.wait_for_output("ledstrip on, 7 x 4 LEDs: {\"status\":\"ok\"}", std::chrono::seconds(10)))
        << run.output();
    EXPECT_EQ(strip_state(), stored);

    // The host PC's agent is answered on the host-info link.
    EXPECT_TRUE(SimulatorRun::wait_for(
        [&] { return run.output().find("host agent: lumeno answers \"HB\"") != std::string::npos; },
        std::chrono::seconds(10)));

    ASSERT_TRUE(run.stop(SIGTERM));
    const std::string log = run.output();
    const auto lumeno_end = log.find("lumeno ended with status 0");
    const auto vidaxo_end = log.find("vidaxo ended with status 0");
    ASSERT_NE(lumeno_end, std::string::npos) << log;
    ASSERT_NE(vidaxo_end, std::string::npos) << log;
    EXPECT_LT(lumeno_end, vidaxo_end);
    // Each end is told once.
    EXPECT_EQ(log.find("lumeno ended with status", lumeno_end + 1), std::string::npos) << log;
    EXPECT_EQ(log.find("vidaxo ended with status", vidaxo_end + 1), std::string::npos) << log;
    EXPECT_FALSE(std::filesystem::exists(test_support::in_root("/var/lib/kvm/have_reboot")));
    const std::string vidaxo_log = test_support::read_file(run.out() / "vidaxo.log");
    EXPECT_EQ(vidaxo_log.find("reboot"), std::string::npos) << vidaxo_log;
}

// A new input on the simulated bridge reaches vidaxo as the driver's notice: it rebuilds the pipeline and
// tells its client, the run's streaming service, the new format.
TEST_F(ApplianceSmokeTest, ANewBridgeInputIsAnnouncedToTheStreamingService) {
    SimulatorRun run("oled");
    ASSERT_TRUE(run.started());
    const auto web_log = run.out() / "web-service.log";
    // vidaxo's watcher acts on the bridge's status only while it has a client.
    ASSERT_TRUE(SimulatorRun::wait_for(
        [&] { return test_support::read_file(web_log).find("connected to") != std::string::npos; },
        std::chrono::seconds(20)))
        << run.output();
    const auto bridge = [](const std::string& arguments) {
        const std::string command = std::string(VORMAND_SOURCE_DIR) + "/sim/bridge.sh " +
                                    test_support::root().string() + " " + arguments + " >/dev/null";
        return std::system(command.c_str()) == 0;
    };
    // It watches with that client once it logs a rewrite of the status it has.
    ASSERT_TRUE(SimulatorRun::wait_for(
        [&] {
            return bridge("status stable") &&
                   SimulatorRun::wait_for_text(run.out() / "vidaxo.log", "LT6911 status is stable",
                                               std::chrono::milliseconds(500));
        },
        std::chrono::seconds(20)))
        << test_support::read_file(run.out() / "vidaxo.log");

    ASSERT_TRUE(bridge("input 1280x720@60"));
    EXPECT_TRUE(SimulatorRun::wait_for(
        [&] {
            return test_support::read_file(web_log).find(
                       R"(notice {"fps":60,"height":720,"type":"res_change","width":1280})") !=
                   std::string::npos;
        },
        std::chrono::seconds(10)))
        << test_support::read_file(web_log) << test_support::read_file(run.out() / "vidaxo.log");
    ASSERT_TRUE(run.stop(SIGTERM));
    EXPECT_NE(run.output().find("vidaxo ended with status 0"), std::string::npos) << run.output();
}

// The LCD edition: lumeno chooses the touchscreen app, which opens the simulated panel through the
// framebuffer shim and the input FIFOs and runs its windows until SIGTERM stops lumeno, then vidaxo, both
// with 0. Meanwhile the simulator prints its figures: the time to the first frame, the idle CPU use and the
// UI loop's step times under touch input.
TEST_F(ApplianceSmokeTest, TheLcdEditionRunsTheTouchscreenAppOnTheSimulatedPanel) {
    setenv("VORMAND_SIM_IDLE", "2", 1);
    setenv("VORMAND_SIM_TOUCH", "2", 1);
    SimulatorRun run("lcd");
    ASSERT_TRUE(run.started());
    ASSERT_TRUE(SimulatorRun::wait_for([&] { return run.output().find("run ui app") != std::string::npos; },
                                       std::chrono::seconds(20)))
        << run.output();
    EXPECT_TRUE(SimulatorRun::wait_for(
        [&] { return run.output().find("figure: UI loop under touch input") != std::string::npos; },
        std::chrono::seconds(30)))
        << run.output();
    EXPECT_EQ(run.output().find("lumeno ended with status"), std::string::npos) << run.output();
    ASSERT_TRUE(run.stop(SIGTERM));
    const std::string log = run.output();
    EXPECT_NE(log.find("try to load UILVGLApp"), std::string::npos) << log;
    EXPECT_EQ(log.find("fbdev: cannot"), std::string::npos) << log;
    EXPECT_EQ(log.find("failed: No such file"), std::string::npos) << log;
    EXPECT_NE(log.find("lumeno ended with status 0"), std::string::npos) << log;
    EXPECT_NE(log.find("vidaxo ended with status 0"), std::string::npos) << log;
    for (const char* figure :
         {"figure: first frame ", "figure: lumeno's CPU use idle: ", "figure: UI loop idle: "})
        EXPECT_NE(log.find(figure), std::string::npos) << figure << "\n" << log;
}

// The snapshots a scenario's steps asked for, by the name of the window shown (the BMP's name starts with
// it), and the picture of each (32-bit BMP).
struct Bmp {
    int width = 0;
    int height = 0;
    bool top_down = false;
    std::string bytes;
    uint32_t offset = 0;

    // The pixel's red, green and blue.
    Rgb at(int x, int y) const {
        const int row = top_down ? y : height - 1 - y;
        const size_t i = offset + (size_t(row) * size_t(width) + size_t(x)) * 4;
        return {uint8_t(bytes[i + 2]), uint8_t(bytes[i + 1]), uint8_t(bytes[i])};
    }
};

std::optional<Bmp> snapshot_of(const std::filesystem::path& dir, const std::string& window) {
    std::error_code error;
    for (const auto& entry : std::filesystem::directory_iterator(dir, error)) {
        const std::string name = entry.path().filename().string();
        if (!name.starts_with(window + "_") || !name.ends_with(".bmp")) continue;
        Bmp bmp;
        bmp.bytes = test_support::read_file(entry.path());
        if (bmp.bytes.size() < 54) return std::nullopt;
        auto le32 = [&](size_t at) {
            uint32_t value = 0;
            for (size_t i = 0; i < 4; ++i) value |= uint32_t(uint8_t(bmp.bytes[at + i])) << (8 * i);
            return value;
        };
        bmp.offset = le32(10);
        bmp.width = int(le32(18));
        const auto height = static_cast<int32_t>(le32(22));
        bmp.top_down = height < 0;
        bmp.height = height < 0 ? -height : height;
        if (bmp.bytes.size() < bmp.offset + size_t(bmp.width) * size_t(bmp.height) * 4) return std::nullopt;
        return bmp;
    }
    return std::nullopt;
}

// A person's tour of the touchscreen UI, as a scenario: the overview comes first; in the window list (a long
// push of the encoder's key) a touch on the settings entry opens the settings window, and the live preview
// shows the bridge's test pattern (its top edge red). The run stops by itself at the scenario's end.
TEST_F(ApplianceSmokeTest, ATouchOnTheSettingsEntryOpensTheSettingsAndThePreviewShowsTheTestPattern) {
    const auto scenario = test_support::root() / "smoke-scenario.txt";
    test_support::write_file(scenario,
                             "overview        wait      1\n"
                             "overview-shot   snapshot\n"
                             "list            long-key\n"
                             "settings-entry  turn      4\n"
                             "settings        tap       200 86\n"
                             "settings-shot   snapshot\n"
                             "list-again      long-key\n"
                             "preview-entry   turn      -3\n"
                             "preview         tap       160 86\n"
                             "preview-hdmi    tap       70 125\n"
                             "preview-shot    snapshot\n");
    setenv("VORMAND_SIM_SCENARIO", scenario.c_str(), 1);
    setenv("VORMAND_SIM_IDLE", "0", 1);
    SimulatorRun run("lcd");
    ASSERT_TRUE(run.started());
    ASSERT_TRUE(SimulatorRun::wait_for(
        [&] { return run.output().find("vidaxo ended with status") != std::string::npos; },
        std::chrono::seconds(90)))
        << run.output();
    const std::string log = run.output();
    EXPECT_NE(log.find("lumeno ended with status 0"), std::string::npos) << log;
    EXPECT_NE(log.find("vidaxo ended with status 0"), std::string::npos) << log;
    const auto shots = run.out() / "scenario";
    EXPECT_TRUE(snapshot_of(shots, "WindowKvmOverrview")) << log;
    EXPECT_TRUE(snapshot_of(shots, "WindowSettings")) << log;
    const auto preview = snapshot_of(shots, "WindowLivePreview");
    ASSERT_TRUE(preview) << log;
    ASSERT_EQ(preview->width, 320);
    const Rgb middle = preview->at(160, 86);
    EXPECT_GT(middle.red, 200) << log;
    EXPECT_LT(middle.green, 60);
    EXPECT_LT(middle.blue, 60);
    EXPECT_TRUE(std::filesystem::exists(shots / "10-preview-hdmi.png"));
    EXPECT_TRUE(run.stop(SIGTERM));
}

}  // namespace
