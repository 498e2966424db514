#include <gtest/gtest.h>

#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <sstream>
#include <string>

#include "simulator_run.h"
#include "simulator_test.h"
#include "test_support/eventually.h"
#include "test_support/sandbox.h"

namespace {

// Whether the process is in its terminal's foreground group, which a Ctrl-C reaches.
bool in_foreground_group(pid_t pid) {
    const std::string stat = test_support::read_file("/proc/" + std::to_string(pid) + "/stat");
    std::istringstream fields(stat.substr(stat.rfind(')') + 1));
    std::string state;
    long parent = 0, group = 0, session = 0, terminal = 0, foreground = 0;
    fields >> state >> parent >> group >> session >> terminal >> foreground;
    return group == foreground;
}

// The time at the head of the log's first line that holds the text ("[2026-12-18 03:40:12.462]"), which
// compares as text; empty when no line holds it.
std::string time_of(const std::string& log, const std::string& text) {
    const auto at = log.find(text);
    if (at == std::string::npos) return "";
    const auto line = log.rfind('\n', at);
    const auto begin = line == std::string::npos ? 0 : line + 1;
    return log.compare(begin, 1, "[") == 0 ? log.substr(begin, log.find(']', begin) - begin + 1) : "";
}

class RunTerminalTest : public SimulatorTest {
  protected:
    // The run typed into an interactive shell on a terminal, as a person starts it, is the shell's foreground
    // job for its whole life: the shell stops no job, a typed key acts, and Ctrl-C stops lumeno, then vidaxo,
    // both with status 0, as their own logs tell. With a scenario that stops the App Hub's repository, starts
    // it again and holds.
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

        // A Ctrl-C reaches the script alone, which stops the programs in order.
        for (const char* program : {"lumeno", "vidaxo"}) {
            const pid_t pid = run.only_process(program);
            ASSERT_GT(pid, 0) << program;
            EXPECT_FALSE(in_foreground_group(pid)) << program << " would take the Ctrl-C itself";
        }
        ASSERT_TRUE(run.type("\x03"));
        EXPECT_TRUE(run.wait_for_output("vidaxo ended with status", std::chrono::seconds(30)))
            << run.output();
        const std::string log = run.output();
        EXPECT_NE(log.find("lumeno ended with status 0"), std::string::npos) << log;
        EXPECT_NE(log.find("vidaxo ended with status 0"), std::string::npos) << log;
        EXPECT_FALSE(stopped()) << log;
        // The programs' own logs: lumeno's holds its stop to its last line (its output's copy outlives the
        // Ctrl-C), and vidaxo began to stop only once lumeno had ended.
        const std::string last_line = "Wait for other threads to exit";
        EXPECT_TRUE(
            SimulatorRun::wait_for_text(run.out() / "lumeno.log", last_line, std::chrono::seconds(20)));
        const std::string lumeno_log = test_support::read_file(run.out() / "lumeno.log");
        const std::string vidaxo_log = test_support::read_file(run.out() / "vidaxo.log");
        for (const char* line : {"Shutdown signal received", "app return: 0"})
            EXPECT_NE(lumeno_log.find(line), std::string::npos) << line << "\n" << lumeno_log;
        const std::string lumeno_ended = time_of(lumeno_log, last_line);
        const std::string vidaxo_stopping = time_of(vidaxo_log, "Axera vin thread exiting...");
        ASSERT_FALSE(lumeno_ended.empty()) << lumeno_log;
        ASSERT_FALSE(vidaxo_stopping.empty()) << vidaxo_log;
        EXPECT_GE(vidaxo_stopping, lumeno_ended) << vidaxo_log;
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
