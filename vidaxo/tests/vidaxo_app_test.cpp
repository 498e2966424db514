/*
 * Calls run_vidaxo directly with a sleeper that records the pauses instead of taking them. The
 * tests thus see the plain return value, such as -1, and can act in the middle of start-up. The
 * two runs whose effects would outlast them are made in a new process, so that the other tests do
 * not inherit them.
 */
#include "vidaxo/vidaxo_app.h"

#include <gtest/gtest.h>

#include <csignal>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <vector>

#include "appliance.h"
#include "test_support/new_process.h"
#include "test_support/sandbox.h"

namespace {

using namespace std::chrono_literals;
namespace fs = std::filesystem;

// The whole start-up in this test's process, with the waits passing no time.
struct InProcessRun {
    explicit InProcessRun(std::function<void()> first_sleep = [] {})
        : at_first_sleep(std::move(first_sleep)) {}

    std::vector<std::chrono::milliseconds> sleeps;
    std::function<void()> at_first_sleep;

    int operator()(std::vector<const char*> args) {
        // run_vidaxo expects the program's name as the first argument, as main does.
        args.insert(args.begin(), "vidaxo");
        return vidaxo::run_vidaxo(static_cast<int>(args.size()), args.data(),
                                  [this](std::chrono::milliseconds duration) {
                                      sleeps.push_back(duration);
                                      if (sleeps.size() == 1) at_first_sleep();
                                  });
    }
};

TEST(VidaxoApp, SigpipeIsIgnoredFromTheStart) {
    // Restores the default first, so that an inherited SIG_IGN cannot make the check pass.
    std::signal(SIGPIPE, SIG_DFL);
    InProcessRun run;
    testing::internal::CaptureStdout();
    EXPECT_EQ(run({"--help"}), 0);
    testing::internal::GetCapturedStdout();
    struct sigaction action {};
    // With a null new action, sigaction only reports the current one.
    ASSERT_EQ(sigaction(SIGPIPE, nullptr, &action), 0);
    EXPECT_EQ(action.sa_handler, SIG_IGN);
}

// This path leaves the listening socket and the log file's sink open for the process's end.
TEST(VidaxoApp, MissingSocModulesEndWithMinusOneAfterTenSeconds) {
    test_support::in_new_process([] {
        appliance::prepare();
        fs::remove(test_support::in_root("/sys/module/ax_audio"));
        InProcessRun run;
        EXPECT_EQ(run({}), -1);
        // 20 * 500 ms are the ten seconds.
        EXPECT_EQ(run.sleeps, std::vector<std::chrono::milliseconds>(20, 500ms));
    });
}

TEST(VidaxoApp, DumpRawLogsAtDebugToTheConsole) {
    appliance::prepare();
    // The missing module ends the run early and supplies the error line checked below.
    fs::remove(test_support::in_root("/sys/module/ax_audio"));
    InProcessRun run;
    testing::internal::CaptureStdout();
    int result = run({"--dump-raw"});
    std::fflush(stdout);
    std::string out = testing::internal::GetCapturedStdout();
    EXPECT_EQ(result, -1);
    EXPECT_NE(out.find("] [main] [debug] ["), std::string::npos) << out;
    EXPECT_NE(out.find("] main function start\n"), std::string::npos) << out;
    EXPECT_NE(out.find("] [main] [error] ["), std::string::npos) << out;
    EXPECT_NE(out.find("] AX module not loaded\n"), std::string::npos) << out;
    // A dump run must create neither the daemon's socket nor its log file.
    EXPECT_FALSE(fs::exists(test_support::in_root("/run/kvm/vin_sock")));
    EXPECT_FALSE(fs::exists(test_support::in_root("/var/log/corvane/vin.log")));
}

// The stop shuts the logging library down, as the process is to end.
TEST(VidaxoApp, AStopDuringTheBridgeWaitEndsTheThreadsAtOnce) {
    test_support::in_new_process([] {
        appliance::prepare("", "", "");
        InProcessRun run([] { raise(SIGTERM); });
        EXPECT_EQ(run({}), 0);
        // The stop arrives in the first sleep, yet the bridge wait still goes through all its 50
        // sleeps. It is the start of serving that no longer happens.
        EXPECT_EQ(run.sleeps.size(), 50u);
        EXPECT_FALSE(fs::exists(test_support::in_root("/run/kvm/vin_sock")));
    });
}

}  // namespace
