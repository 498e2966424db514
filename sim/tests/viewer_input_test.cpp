#include "viewer_input.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <linux/input.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <filesystem>
#include <string>
#include <vector>

#include "simulator_run.h"
#include "simulator_test.h"
#include "test_support/eventually.h"
#include "test_support/sandbox.h"

namespace {

using namespace std::chrono_literals;

class ViewerInputTest : public SimulatorTest {};

// Two taps come at once, each press with its release (a touchpad's taps): a reader that, as lumeno's UI
// does, takes all the panel holds at each read and keeps the state its last touch event left, sees the
// panel touched, released, touched and released again.
TEST_F(ViewerInputTest, TwoTapsThatComeAtOnceAreTwoTapsForAReaderThatSamplesThePanel) {
    const auto device = test_support::root() / "dev/input/event0";
    std::filesystem::create_directories(device.parent_path());
    ASSERT_EQ(mkfifo(device.c_str(), 0600), 0);
    const int panel = open(device.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    ASSERT_GE(panel, 0);
    ViewerInput input(test_support::root().string());
    input.touch_down(10, 20);
    input.touch_up();
    input.touch_down(30, 40);
    input.touch_up();

    struct Sample {
        int touched, x, y;
        bool operator==(const Sample&) const = default;
    };
    std::vector<Sample> samples;
    Sample state{0, 0, 0};
    EXPECT_TRUE(test_support::eventually([&] {
        const bool all_sent = input.idle();
        for (input_event event{}; read(panel, &event, sizeof event) == sizeof event;) {
            if (event.type == EV_KEY && event.code == BTN_TOUCH) state.touched = event.value;
            if (event.type == EV_ABS && event.code == ABS_MT_POSITION_X) state.x = event.value;
            if (event.type == EV_ABS && event.code == ABS_MT_POSITION_Y) state.y = event.value;
        }
        if (samples.empty() || !(samples.back() == state)) samples.push_back(state);
        input.pump();
        return all_sent;
    }));
    close(panel);
    // The panel stands upright: the UI's (x, y) is its (y, 319 - x).
    const std::vector<Sample> expected = {{1, 20, 309}, {0, 20, 309}, {1, 40, 289}, {0, 40, 289}};
    EXPECT_EQ(samples, expected);
}

// A push of the hardware key that comes with its release at once: lumeno's key monitor samples the key's
// level at its updates, 100 ms apart, so the level stays pressed for longer than two of them.
TEST_F(ViewerInputTest, AQuickPushOfTheHardwareKeyOutlastsTwoOfTheKeyMonitorsUpdates) {
    const auto level = test_support::root() / "sim/gpio/gpiochip3/2";
    test_support::write_file(level, "1\n");
    ViewerInput input(test_support::root().string());
    input.hardware_key(true);
    const auto pressed = std::chrono::steady_clock::now();
    input.hardware_key(false);
    EXPECT_EQ(test_support::read_file(level), "0\n");
    EXPECT_TRUE(test_support::eventually([&] {
        input.pump();
        return test_support::read_file(level) == "1\n";
    }));
    EXPECT_GE(std::chrono::steady_clock::now() - pressed, 200ms);
}

// The window lumeno's UI shows: the name its snapshot, asked for with SIGRTMIN+1, starts with; empty when
// none came within a few seconds (the caller asks again, so one snapshot that does not come cannot take all
// of its patience).
std::string shown_window(pid_t lumeno) {
    const auto snapshots = test_support::root() / "dev/shm/corvane/ui/snapshots";
    std::error_code error;
    std::filesystem::remove_all(snapshots, error);
    if (kill(lumeno, SIGRTMIN + 1) != 0) return "";
    std::string name;
    test_support::eventually(
        [&] {
            for (const auto& entry : std::filesystem::directory_iterator(snapshots, error)) {
                const std::string file = entry.path().filename().string();
                name = file.substr(0, file.rfind('_'));
            }
            return !name.empty();
        },
        std::chrono::seconds(5));
    return name;
}

// The panel's picture stays the same over three steps of the UI loop: what moved (a window's entry frames,
// a scroll) has come to rest.
bool picture_at_rest() {
    const auto panel = test_support::root() / "dev/fb0";
    const std::string picture = test_support::read_file(panel);
    const size_t from = SimulatorRun::ui_loop_steps();
    return test_support::eventually([&] { return SimulatorRun::ui_loop_steps() >= from + 3; }) &&
           test_support::read_file(panel) == picture;
}

// The viewer's input on the simulated LCD edition, each press with its release at once (as a scripted click
// or a touchpad's tap sends them): in the window list, opened by a touch held until it shows, a push of the
// encoder's key picks the focused window, and so does a tap on it.
TEST_F(ViewerInputTest, AKeyPushAndATapThatComeWithTheirReleasesPickAWindowInTheList) {
    setenv("VORMAND_SIM_IDLE", "0", 1);
    SimulatorRun run("lcd");
    ASSERT_TRUE(run.started());
    ASSERT_TRUE(test_support::eventually([] {
        return std::filesystem::exists(test_support::root() / "sim/first-frame");
    })) << run.output();
    const pid_t lumeno = run.lumeno();
    ASSERT_GT(lumeno, 0) << run.output();
    ViewerInput input(test_support::root().string());
    const auto shows = [&](const std::string& window) {
        return test_support::eventually([&] {
            input.pump();
            return shown_window(lumeno) == window;
        });
    };
    const auto open_list = [&] {
        input.touch_down(160, 86);
        const bool opened = shows("WindowForListSwitch");
        input.touch_up();
        return opened && test_support::eventually([&] {
                   input.pump();
                   return input.idle();
               }) &&
               test_support::eventually(picture_at_rest);
    };
    ASSERT_TRUE(shows("WindowKvmOverrview")) << run.output();

    ASSERT_TRUE(open_list()) << run.output();
    input.encoder_key(true);
    input.encoder_key(false);
    EXPECT_TRUE(shows("WindowKvmOverrview")) << run.output();

    ASSERT_TRUE(open_list()) << run.output();
    input.touch_down(160, 86);
    input.touch_up();
    EXPECT_TRUE(shows("WindowKvmOverrview")) << run.output();
    EXPECT_TRUE(run.stop(SIGTERM));
}

}  // namespace
