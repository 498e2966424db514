/*
 * Crashes a forked child whose standard output is locked by another thread, and checks that the
 * child still ends by itself with status 255.
 */
#include "vidaxo/crash_handler.h"

#include <gtest/gtest.h>
#include <sched.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <csignal>
#include <cstdio>
#include <thread>

#include "test_support/eventually.h"

namespace {

// Another thread holds standard output's lock for good, as one blocked writing to a full pipe does.
[[noreturn]] void crash_while_the_output_is_held() {
    // The detached thread refers to this local, which stays valid because this function never
    // returns.
    std::atomic<bool> held = false;
    std::thread holder([&] {
        flockfile(stdout);
        held = true;
        for (;;) pause();
    });
    holder.detach();
    while (!held) sched_yield();
    vidaxo::install_segv_handler();
    std::raise(SIGSEGV);
    // Reached only if the handler returns, and then the status is 1, not 255.
    _exit(1);
}

TEST(CrashHandler, ATraceStuckOnALockStillEndsTheProcessWith255) {
    pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) crash_while_the_output_is_held();
    int status = 0;
    bool ended = test_support::eventually([&] { return waitpid(child, &status, WNOHANG) == child; });
    // A hung child is killed and reaped before the test fails, so none is left behind.
    if (!ended) {
        kill(child, SIGKILL);
        waitpid(child, &status, 0);
    }
    ASSERT_TRUE(ended);
    ASSERT_TRUE(WIFEXITED(status)) << status;
    EXPECT_EQ(WEXITSTATUS(status), 255);
}

}  // namespace
