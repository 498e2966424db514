#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>

#include "png_reader.h"
#include "rgb.h"
#include "simulator_run.h"
#include "simulator_test.h"
#include "test_support/sandbox.h"

namespace {

class EndToEndTourTest : public SimulatorTest {};

namespace fs = std::filesystem;

// The screenshot the scenario wrote after its step of that name (NN-NAME.png, with a third digit from the
// hundredth step on), so that the checks hold whatever steps come before it.
std::optional<RgbPicture> shot_after(const fs::path& shots, const std::string& step) {
    std::error_code error;
    for (const auto& entry : fs::directory_iterator(shots, error)) {
        const std::string name = entry.path().filename().string();
        const size_t digits = name.find_first_not_of("0123456789");
        if (digits >= 2 && digits != std::string::npos && name.substr(digits) == "-" + step + ".png")
            return read_rgb_png(entry.path());
    }
    return std::nullopt;
}

// The colour at a point of the UI (320 x 172, upright); screenshots are twice that size.
Rgb at(const RgbPicture& picture, int x, int y) {
    const size_t i = (size_t(2 * y) * size_t(picture.width) + size_t(2 * x)) * 3;
    return {picture.rgb[i], picture.rgb[i + 1], picture.rgb[i + 2]};
}

bool black(const Rgb& c) {
    return c.red < 16 && c.green < 16 && c.blue < 16;
}

bool white(const Rgb& c) {
    return c.red > 240 && c.green > 240 && c.blue > 240;
}

// The share of the picture's pixels that are of the colour.
double share(const RgbPicture& picture, bool (*colour)(const Rgb&)) {
    size_t count = 0;
    for (size_t i = 0; i + 2 < picture.rgb.size(); i += 3)
        if (colour({picture.rgb[i], picture.rgb[i + 1], picture.rgb[i + 2]})) ++count;
    return double(count) / double(picture.rgb.size() / 3);
}

// Whether a point of the status bar's stream dot (at the UI's top right) has the colour the test asks for.
bool stream_dot(const RgbPicture& picture, bool (*colour)(const Rgb&)) {
    for (int y = 12; y < 24; ++y)
        for (int x = 302; x < 318; ++x)
            if (colour(at(picture, x, y))) return true;
    return false;
}

bool contains(const std::string& text, const std::string& part) {
    return text.find(part) != std::string::npos;
}

// The LCD edition's tour as a person takes it (sim/scenarios/tour-lcd.txt), checked at the roads' far ends:
// the Wi-Fi switched off and on starts the set-up's access point, whose "1. Connect to AP" card waits for
// a phone, and the network joined then ends it with the address; the SSH and mDNS switches tapped in the
// Settings reach the fake service manager; the App Hub updates
// Square and installs Hello from the run's repository, both run (Square's green square on the panel), Hello
// is deleted, and with the repository stopped the hub says so on a clear page; the bridge's 720p input and
// its signal cut reach the live preview, and without input the overview's status bar shows no stream; the
// local API answers every request.
TEST_F(EndToEndTourTest, TheLcdTourReachesTheServiceManagerTheRepositoryAndThePreview) {
    const std::string tour = std::string(VORMAND_SOURCE_DIR) + "/sim/scenarios/tour-lcd.txt";
    setenv("VORMAND_SIM_SCENARIO", tour.c_str(), 1);
    setenv("VORMAND_SIM_IDLE", "0", 1);
    SimulatorRun run("lcd");
    ASSERT_TRUE(run.started());
    ASSERT_TRUE(SimulatorRun::wait_for([&] { return contains(run.output(), "vidaxo ended with status"); },
                                       std::chrono::minutes(16)))
        << run.output();
    const std::string log = run.output();
    ASSERT_FALSE(contains(log, "scenario failed")) << log;
    EXPECT_TRUE(contains(log, "lumeno ended with status 0")) << log;
    EXPECT_TRUE(contains(log, "vidaxo ended with status 0")) << log;
    for (const char* answer :
         {"/api/ledstrip/set: {\"status\":\"ok\"}", "/api/lvtime/set: {\"status\":\"ok\"}", "/api/ui/get: {",
          "/api/usbscreen/get: {"})
        EXPECT_TRUE(contains(log, answer)) << answer;

    const std::string wifi = test_support::read_file(test_support::root() / "var/log/sim-scripts.log");
    const size_t access_point = wifi.find("wifi.sh ap_start Vormand-");
    ASSERT_NE(access_point, std::string::npos) << wifi;
    EXPECT_NE(wifi.find("wifi.sh connect_start sim-net sim-pass-1", access_point), std::string::npos) << wifi;

    const std::string manager = test_support::read_file(run.out() / "systemd.log");
    for (const char* unit : {"ssh.service", "avahi-daemon.service"}) {
        const size_t stop = manager.find(std::string("StopUnit ") + unit);
        ASSERT_NE(stop, std::string::npos) << unit << "\n" << manager;
        EXPECT_NE(manager.find(std::string("StartUnit ") + unit, stop), std::string::npos) << unit;
    }

    const std::string repository = test_support::read_file(run.out() / "repository.log");
    for (const char* file : {"apps/square/main.py", "apps/hello/main.py"})
        EXPECT_TRUE(contains(repository, file)) << repository;
    const fs::path apps = test_support::root() / "userapp";
    EXPECT_TRUE(contains(test_support::read_file(apps / "square/app.toml"), "version = \"1.1\""));
    EXPECT_FALSE(fs::exists(apps / "hello"));

    const fs::path shots = run.out() / "scenario";
    const auto square = shot_after(shots, "square-drawn");
    ASSERT_TRUE(square);
    const Rgb middle = at(*square, 160, 86);
    EXPECT_GT(middle.green, 200);
    EXPECT_LT(middle.red, 60);
    // How much of a step's screenshot is black or white.
    const struct {
        const char* step;
        bool (*colour)(const Rgb&);
        double at_least, at_most;
    } shares[] = {
        // The set-up's cards are white; the address's is grey.
        {"wifi-access-point", white, 0.5, 1},
        {"wifi-phone-joined", white, 0.5, 1},
        {"wifi-connected", white, 0, 0.2},
        // Hello ran and shows its end text.
        {"hello-ended", black, 0.88, 1},
        // The text alone on black: no tile's grey behind it.
        {"hub-gave-up", black, 0.85, 1},
        {"preview-720p", black, 0, 0.1},
        {"preview-no-signal", black, 0.9, 1},
        {"preview-signal", black, 0, 0.1},
    };
    for (const auto& one : shares) {
        const auto shot = shot_after(shots, one.step);
        ASSERT_TRUE(shot) << one.step;
        EXPECT_GE(share(*shot, one.colour), one.at_least) << one.step;
        EXPECT_LE(share(*shot, one.colour), one.at_most) << one.step;
    }

    const auto overview_no_signal = shot_after(shots, "overview-no-signal");
    const auto overview_signal = shot_after(shots, "overview-signal");
    ASSERT_TRUE(overview_no_signal && overview_signal);
    const auto red = [](const Rgb& c) { return c.red > 180 && c.green < 90 && c.blue < 90; };
    const auto green = [](const Rgb& c) { return c.green > 150 && c.red < 150 && c.blue < 150; };
    EXPECT_TRUE(stream_dot(*overview_no_signal, red));
    EXPECT_FALSE(stream_dot(*overview_no_signal, green));
    EXPECT_TRUE(stream_dot(*overview_signal, green));
    EXPECT_FALSE(stream_dot(*overview_signal, red));
}

}  // namespace
