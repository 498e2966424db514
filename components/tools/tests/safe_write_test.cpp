/*
 * Tests the atomic file replacement: data goes to a temporary file named after the target plus
 * ".tmp", which is then renamed over it. A reader of the target therefore sees the old or the new
 * content, and a failure leaves the old one. The tests check the mode, the cleanup after each kind
 * of failure, and what happens when something already lies at the temporary name. Cases that could
 * block or need a process limit run in a forked child.
 */
#include "tools/safe_write.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>

#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <functional>

#include "test_support/sandbox.h"

namespace {

namespace fs = std::filesystem;

size_t open_descriptors() {
    // The iterator's own descriptor is counted as well, but equally in each call, so two counts
    // can be compared.
    return static_cast<size_t>(
        std::distance(fs::directory_iterator("/proc/self/fd"), fs::directory_iterator()));
}

class SafeWriteTest : public testing::Test {
  protected:
    fs::path dir = test_support::root() / "etc/kvm";
    // Members are initialised in declaration order, so dir has to stay above file.
    fs::path file = dir / "lumeno.toml";
    void SetUp() override { fs::create_directories(dir); }
    int write(const fs::path& path, std::string_view data, mode_t mode = 0644) {
        return tools::safe_write_atomic(path.c_str(), data.data(), data.size(), mode);
    }
};

TEST_F(SafeWriteTest, ReplacesTheFileWithItsMode) {
    test_support::write_file(file, "old");
    ASSERT_EQ(write(file, "new"), 0);
    EXPECT_EQ(test_support::read_file(file), "new");
    EXPECT_FALSE(fs::exists(file.string() + ".tmp"));
    EXPECT_EQ(fs::status(file).permissions(), static_cast<fs::perms>(0644));

    auto secret = dir / "secret.conf";
    test_support::write_file(secret.string() + ".tmp", "stale");
    // The stale file is open to everybody. If it were reused, its permissions could end up on the
    // secret file, so the mode below must come out as 0600.
    fs::permissions(secret.string() + ".tmp", fs::perms::all);
    ASSERT_EQ(write(secret, "pw", 0600), 0);
    EXPECT_EQ(fs::status(secret).permissions(), static_cast<fs::perms>(0600));
}

TEST_F(SafeWriteTest, FailuresLeaveTheTargetAndNoTemporaryFile) {
    auto fds = open_descriptors();
    // Open fails: the directory is missing.
    EXPECT_EQ(write(dir / "missing/x.toml", "x"), -1);
    // Rename fails: a directory stands at the target; the descriptor is closed once, the .tmp removed.
    auto blocked = dir / "blocked";
    // A regular file cannot be renamed over a directory, so the write succeeds and only the last
    // step fails. The later checks then cover cleanup after the temporary file was made.
    fs::create_directories(blocked / "inside");
    EXPECT_EQ(write(blocked, "x"), -1);
    EXPECT_TRUE(fs::is_directory(blocked));
    EXPECT_FALSE(fs::exists(blocked.string() + ".tmp"));
    EXPECT_EQ(open_descriptors(), fds);
}

TEST_F(SafeWriteTest, WhateverLiesAtTheTemporaryNameIsReplacedNeverWrittenThrough) {
    auto victim = dir / "victim";
    test_support::write_file(victim, "keep");
    struct Case {
        const char* what;
        std::function<void(const fs::path&)> plant;
    } cases[] = {
        {"a symbolic link", [&](const fs::path& at) { fs::create_symlink(victim, at); }},
        {"a second link to another file", [&](const fs::path& at) { fs::create_hard_link(victim, at); }},
        // Opened as found, it would block the writer until someone reads it.
        {"a FIFO", [](const fs::path& at) { ASSERT_EQ(mkfifo(at.c_str(), 0666), 0); }},
        {"a leftover of a crash", [](const fs::path& at) { test_support::write_file(at, "stale"); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        auto target = dir / "planted.conf";
        c.plant(target.string() + ".tmp");
        // The write runs in a child so that a blocked open on the FIFO cannot hang the whole test
        // run. After 20 s SIGALRM kills the child, and WIFEXITED is then false.
        pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            alarm(20);
            // _exit skips the exit handlers and the stream flushing that the child has inherited
            // from the test process.
            _exit(write(target, "new", 0600) == 0 ? 0 : 1);
        }
        int status = 0;
        ASSERT_EQ(waitpid(child, &status, 0), child);
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
        EXPECT_EQ(test_support::read_file(target), "new");
        // symlink_status looks at the name itself; status would follow a link and report the
        // victim as a regular file.
        EXPECT_TRUE(fs::is_regular_file(fs::symlink_status(target)));
        EXPECT_EQ(fs::status(target).permissions(), static_cast<fs::perms>(0600));
        EXPECT_FALSE(fs::exists(fs::symlink_status(target.string() + ".tmp")));
        // The victim is the file behind both planted links; had the writer opened the temporary
        // name as found, "new" would be here.
        EXPECT_EQ(test_support::read_file(victim), "keep");
        fs::remove(target);
    }
}

TEST_F(SafeWriteTest, ALeftoverTemporaryIsRemovedAndNothingElse) {
    test_support::write_file(file, "whole");
    test_support::write_file(file.string() + ".tmp", "half");
    tools::remove_temporary(file.c_str());
    EXPECT_FALSE(fs::exists(file.string() + ".tmp"));
    EXPECT_EQ(test_support::read_file(file), "whole");
    tools::remove_temporary(file.c_str());  // none left: nothing happens
    EXPECT_EQ(test_support::read_file(file), "whole");
}

TEST_F(SafeWriteTest, ShortWriteFails) {
    test_support::write_file(file, "old");
    // The file size limit and the ignored signal stay in the child and do not affect later tests.
    pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        // By default SIGXFSZ ends the process at the limit. Ignored, it lets write() fail with
        // EFBIG, so the error path is reached.
        signal(SIGXFSZ, SIG_IGN);
        // Four bytes fit and the rest of the 22-byte text does not, so a first write may report
        // partial success. That must still end as a failure, with "old" in place.
        rlimit limit{4, 4};
        setrlimit(RLIMIT_FSIZE, &limit);
        _exit(write(file, "longer than four bytes") == -1 ? 0 : 1);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    EXPECT_EQ(test_support::read_file(file), "old");
    EXPECT_FALSE(fs::exists(file.string() + ".tmp"));
}

}  // namespace
