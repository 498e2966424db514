/*
 * Starts real programs through ChildProcess and checks the whole life of a child: lookup on PATH,
 * exit status, stop, refusal and destruction. A child that ends by itself is noticed by running(),
 * after which holds() is false and the pid reads 0. A stop kills the child's process group and
 * reaps the child before it returns, so these tests can probe the pid straight afterwards.
 */
#include "tools/child_process.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "test_support/eventually.h"

#include "test_support/process_end.h"
#include "test_support/sandbox.h"
#include "test_support/written_pid.h"

namespace {

namespace fs = std::filesystem;

bool gone(pid_t pid) {
    // Signal 0 delivers nothing and only tests that the pid exists. A zombie still counts as
    // existing, so ESRCH shows that the child was reaped as well as killed.
    return kill(pid, 0) != 0 && errno == ESRCH;
}

std::string read_file(const fs::path& path) {
    std::ifstream in(path);
    return {std::istreambuf_iterator<char>(in), {}};
}

TEST(ChildProcess, FindsTheProgramOnThePathAndPassesEachArgumentUnchanged) {
    fs::path dir = fs::temp_directory_path() / "child_process_path";
    fs::create_directories(dir);
    fs::path out = dir / "args";
    {
        std::ofstream script(dir / "recorder");
        // The script records $0 too, which shows the path it was found at, and the brackets make
        // an empty argument visible as [].
        script << "#!/bin/sh\nfor a in \"$0\" \"$@\"; do printf '[%s]' \"$a\"; done > " << out
               << "\nexit 7\n";
    }
    fs::permissions(dir / "recorder", fs::perms::owner_all);
    std::string old_path = std::getenv("PATH");
    setenv("PATH", (dir.string() + ":" + old_path).c_str(), 1);

    ChildProcess child;
    auto pid = child.start({"recorder", "a b", "", "$(x);"});
    // PATH is put back before the first assertion that can leave the test, so a failed start does
    // not leak the changed value into later tests.
    setenv("PATH", old_path.c_str(), 1);
    ASSERT_TRUE(pid.has_value()) << pid.error();
    EXPECT_TRUE(child.holds());
    ASSERT_TRUE(test_support::eventually([&] { return !child.running(); }));

    EXPECT_FALSE(child.holds());
    EXPECT_EQ(child.pid(), 0);
    EXPECT_EQ(child.last_status(), 7);
    std::string expected = "[";
    // Had a shell seen "a b", "" and "$(x);", the first would be split, the second dropped and the
    // third expanded.
    expected.append((dir / "recorder").string()).append("][a b][][$(x);]");
    EXPECT_EQ(read_file(out), expected);
    // The reaped pid is dropped: stopping now signals nothing.
    EXPECT_TRUE(child.stop().has_value());
    fs::remove_all(dir);
}

TEST(ChildProcess, StopKillsAndReapsARunningChild) {
    ChildProcess child;
    auto pid = child.start({"sleep", "30"});
    ASSERT_TRUE(pid.has_value()) << pid.error();
    EXPECT_TRUE(child.running());

    ASSERT_TRUE(child.stop().has_value());
    EXPECT_FALSE(child.holds());
    // Death by a signal is stored as the negative signal number, which keeps it apart from a plain
    // exit status such as the 7 above.
    EXPECT_EQ(child.last_status(), -SIGKILL);
    EXPECT_TRUE(gone(*pid));
}

// The child leads a process group of its own, and a stop kills the group: nothing the child started
// goes on running.
TEST(ChildProcess, StopKillsWhatTheChildStartedWithIt) {
    const auto pid_file = test_support::root() / "grandchild.pid";
    ChildProcess child;
    // The pid is written to a .part file and then renamed, so the reader never finds a pid file
    // that is still empty. The wait keeps the shell alive as group leader until the stop.
    auto pid = child.start({"/bin/sh", "-c", "sleep 30 & echo $! >\"$1\".part && mv \"$1\".part \"$1\"; wait",
                            "sh", pid_file.string()});
    ASSERT_TRUE(pid.has_value()) << pid.error();
    EXPECT_EQ(getpgid(*pid), *pid);
    const auto grandchild = test_support::written_pid(pid_file);
    ASSERT_TRUE(grandchild);

    ASSERT_TRUE(child.stop().has_value());
    EXPECT_TRUE(gone(*pid));
    // The grandchild is not this process's to reap, so its end is waited for instead of being
    // expected at once as with gone().
    EXPECT_TRUE(test_support::process_ends(*grandchild));
}

TEST(ChildProcess, RefusesWhatCannotStart) {
    ChildProcess child;
    EXPECT_FALSE(child.start({}).has_value());
    auto missing = child.start({"no-such-program-anywhere"});
    ASSERT_FALSE(missing.has_value());
    EXPECT_FALSE(missing.error().empty());
    EXPECT_FALSE(child.holds());

    ASSERT_TRUE(child.start({"sleep", "30"}).has_value());
    pid_t first = child.pid();
    // A second start is refused while a child is held; the first child stays in place, and its pid
    // with it.
    EXPECT_FALSE(child.start({"sleep", "30"}).has_value());
    EXPECT_EQ(child.pid(), first);
}

TEST(ChildProcess, TheHolderKillsItsChildWhenItEnds) {
    pid_t pid = 0;
    {
        ChildProcess child;
        pid = child.start({"sleep", "30"}).value_or(0);
        ASSERT_GT(pid, 0);
    }
    EXPECT_TRUE(gone(pid));
}

}  // namespace
