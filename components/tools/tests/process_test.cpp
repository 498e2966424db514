/*
 * Runs programs through run_process and checks the single integer it gives back: the exit status,
 * or the negative signal number when the child was killed. Output is not captured, so checks made
 * inside the child have to report through their exit status.
 */
#include "tools/process.h"

#include <gtest/gtest.h>
#include <signal.h>

#include <chrono>

#include "test_support/interrupter.h"

namespace {

// Prints whether SIGPIPE is ignored in the process that runs it.
constexpr const char* sigpipe_probe =
    R"(m=$(awk '/^SigIgn/ {print $2}' /proc/self/status); d=$(printf %s "$m" | tail -c 4 | head -c 1); )"
    R"(case $d in [13579bdf]) echo ignored;; *) echo default;; esac)";

TEST(RunProcess, ExitStatusesAndSignals) {
    struct Case {
        const char* path;
        std::vector<std::string> args;
        int expected;
    } cases[] = {
        {"/bin/true", {}, 0},
        {"/bin/sh", {"-c", "exit 3"}, 3},
        {"/no/such/program", {}, 127},
        {"/bin/sh", {"-c", "kill -9 $$"}, -9},
        {"/bin/sh", {"-c", "test \"$1\" = 'a b' && test -z \"$2\" && test $# = 2", "sh", "a b", ""}, 0},
    };
    // A program that cannot be executed still gives an ok result, with 127 as a shell would report
    // it. The last case exits 0 only if "a b" stays whole and the empty argument is kept.
    for (const auto& c : cases) {
        auto result = run_process(c.path, c.args);
        ASSERT_TRUE(result.is_ok()) << c.path;
        EXPECT_EQ(result.unwrap(), c.expected) << c.path;
    }
}

TEST(RunProcess, AWaitInterruptedBySignalsGoesOn) {
    auto begin = std::chrono::steady_clock::now();
    test_support::Interrupter interrupter;
    auto result = run_process("/bin/sh", {"-c", "sleep 0.3; exit 4"});
    ASSERT_TRUE(result.is_ok()) << result.error();
    EXPECT_EQ(result.unwrap(), 4);
    EXPECT_GE(std::chrono::steady_clock::now() - begin, std::chrono::milliseconds(300));
    // Proves that signals really arrived during the 0.3 s wait. Without it the test could pass
    // with no interruption at all.
    EXPECT_GT(interrupter.sent(), 10);
}

TEST(RunProcess, TheChildGetsTheDefaultSigpipeBack) {
    signal(SIGPIPE, SIG_IGN);
    // The ignored state set above would be inherited across exec unless it is reset in the child.
    // grep turns the printed word into a status: 0 only for "default".
    auto result = run_process("/bin/sh", {"-c", std::string(sigpipe_probe) + " | grep -q default"});
    ASSERT_TRUE(result.is_ok());
    EXPECT_EQ(result.unwrap(), 0);
}

}  // namespace
