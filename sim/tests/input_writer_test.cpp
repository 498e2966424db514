#include <fcntl.h>
#include <gtest/gtest.h>
#include <linux/input.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <vector>

#include "simulator_run.h"
#include "simulator_test.h"
#include "test_support/child_process.h"
#include "test_support/sandbox.h"

namespace {

class InputWriterTest : public SimulatorTest {};

// An event's stamp, the time its writer wrote it.
std::chrono::microseconds stamp_of(const input_event& event) {
    return std::chrono::seconds(event.input_event_sec) + std::chrono::microseconds(event.input_event_usec);
}

// The run's touch panel writer times a tap itself: the touch and its release are two reports written the
// tap's 100 ms apart, and the helper returns once both are written; with no program reading the panel the
// helper says so.
TEST_F(InputWriterTest, ATapArrivesAsTwoReportsHeldByTheWriterAndAnUnreadPanelIsTold) {
    const auto input = test_support::root() / "sim/input";
    const auto device = test_support::root() / "dev/input/event0";
    std::filesystem::create_directories(input);
    std::filesystem::create_directories(device.parent_path());
    ASSERT_EQ(mkfifo(device.c_str(), 0600), 0);
    ASSERT_EQ(mkfifo((input / "event0").c_str(), 0600), 0);
    test_support::ChildProcess writer(VORMAND_SIM_INPUT_WRITER, {device.string(), (input / "event0").string(),
                                                                 (input / "event0.done").string()});

    ASSERT_EQ(writer.line(), "input writer: " + device.string());
    EXPECT_EQ(run_input_helpers("tap 10 20"), "no program reads event0\n");

    const int panel = open(device.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    ASSERT_GE(panel, 0);
    EXPECT_EQ(run_input_helpers("tap 10 20"), "");
    std::vector<input_event> received;
    for (input_event event{}; read(panel, &event, sizeof event) == sizeof event;) received.push_back(event);
    close(panel);

    const struct {
        uint16_t type, code;
        int32_t value;
    } expected[] = {{EV_ABS, ABS_MT_POSITION_X, 20}, {EV_ABS, ABS_MT_POSITION_Y, 309},
                    {EV_KEY, BTN_TOUCH, 1},          {EV_SYN, SYN_REPORT, 0},
                    {EV_KEY, BTN_TOUCH, 0},          {EV_SYN, SYN_REPORT, 0}};
    ASSERT_EQ(received.size(), std::size(expected));
    for (size_t i = 0; i < received.size(); ++i) {
        EXPECT_EQ(received[i].type, expected[i].type) << i;
        EXPECT_EQ(received[i].code, expected[i].code) << i;
        EXPECT_EQ(received[i].value, expected[i].value) << i;
    }
    EXPECT_EQ(stamp_of(received[0]), stamp_of(received[3]));
    EXPECT_GE(stamp_of(received[4]) - stamp_of(received[3]), std::chrono::milliseconds(100));
}

}  // namespace
