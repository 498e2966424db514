#include <gtest/gtest.h>

#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "simulator_run.h"
#include "simulator_test.h"
#include "test_support/eventually.h"
#include "test_support/sandbox.h"

namespace {

class RunTerminalTest : public SimulatorTest {
  protected:
    // The run typed into an interactive shell on a terminal, as a person starts it, is the shell's foreground
    // job for its whole life: the shell stops no job, a typed key acts, and Ctrl-C stops lumeno, then vidaxo,
    // both with status 0. With a scenario that stops the App Hub's repository, starts it again and holds.
    static void type_the_run(const std::string& edition, bool scenario) {
        setenv("VORMAND_SIM_IDLE", "0", 1);
        if (scenario) {
            // In the run's output folder, which its sandbox keeps in sight.
            const auto file = test_support::root() / "out" / "scenario.txt";
            test_support::write_file(
                file, "repository-off repository off\nrepository-on repository on\nhold wait 600\n");
            setenv("VORMAND_SIM_SCENARIO", file.c_str(), 1);
        }
        SimulatorRun run(edition, SimulatorRun::Start::typed_in_a_shell);
        ASSERT_TRUE(run.started());
        ASSERT_TRUE(run.wait_for_output("sandbox: pid ", std::chrono::seconds(60))) << run.output();
        // A run that lost the terminal stops at its first read of a key, before it writes its first picture.
        const auto stopped = [&] { return run.output().find("Stopped") != std::string::npos; };
        const auto picture = run.out() / (edition == "lcd" ? "screen.png" : "oled.png");
        ASSERT_TRUE(test_support::eventually([&] { return std::filesystem::exists(picture) || stopped(); },
                                             std::chrono::seconds(60)))
            << run.output();
        ASSERT_FALSE(stopped()) << run.output();
        if (scenario) {
            ASSERT_TRUE(run.wait_for_output("step 3 hold", std::chrono::seconds(60))) << run.output();
        }

        ASSERT_TRUE(run.type("s"));
        EXPECT_TRUE(run.wait_for_output("screenshot: " + (run.out() / "screen-1.png").string(),
                                        std::chrono::seconds(20)))
            << run.output();
        EXPECT_TRUE(std::filesystem::exists(run.out() / "screen-1.png"));

        ASSERT_TRUE(run.type("\x03"));
        EXPECT_TRUE(run.wait_for_output("vidaxo ended with status", std::chrono::seconds(30)))
            << run.output();
        const std::string log = run.output();
        const auto lumeno_end = log.find("lumeno ended with status 0");
        const auto vidaxo_end = log.find("vidaxo ended with status 0");
        EXPECT_NE(lumeno_end, std::string::npos) << log;
        EXPECT_NE(vidaxo_end, std::string::npos) << log;
        EXPECT_LT(lumeno_end, vidaxo_end) << log;
        EXPECT_FALSE(stopped()) << log;
        // The shell ends once the run has: a hang-up ends it, as a closed terminal window does.
        EXPECT_TRUE(run.stop(SIGHUP));
    }
};

TEST_F(RunTerminalTest, LcdEdition) {
    type_the_run("lcd", false);
}

TEST_F(RunTerminalTest, OledEdition) {
    type_the_run("oled", false);
}

TEST_F(RunTerminalTest, WithAScenario) {
    type_the_run("lcd", true);
}

}  // namespace
