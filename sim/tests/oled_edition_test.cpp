#include <gtest/gtest.h>

#include <csignal>
#include <filesystem>
#include <string>

#include "simulator_run.h"
#include "simulator_test.h"
#include "test_support/sandbox.h"

namespace {

class OledEditionTest : public SimulatorTest {};

// The simulator's OLED edition as a person runs it: lumeno with the shims draws the status page, whose
// picture appears as a PNG, and an interrupt ends it in order.
TEST_F(OledEditionTest, LumenoDrawsOnTheSimulatedDisplayAndStopsInOrder) {
    SimulatorRun run("oled");
    ASSERT_TRUE(run.started());
    const auto picture = run.out() / "oled.png";
    const bool drawn =
        SimulatorRun::wait_for([&] { return std::filesystem::exists(picture); }, std::chrono::seconds(20));
    // As Ctrl-C in a terminal: the whole group gets the interrupt.
    ASSERT_TRUE(run.stop(SIGINT, true));

    const std::string log = run.output();
    EXPECT_TRUE(drawn) << log;
    EXPECT_NE(log.find("Found device <i2c-7/0x3c>"), std::string::npos) << log;
    EXPECT_NE(log.find("lumeno ended with status 0"), std::string::npos) << log;
    EXPECT_NE(log.find("vidaxo ended with status 0"), std::string::npos) << log;
    EXPECT_EQ(test_support::read_file(picture).substr(1, 3), "PNG");
}

}  // namespace
