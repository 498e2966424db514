#include "tools/safe_write.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>

#include <filesystem>

#include "test_support/sandbox.h"

namespace {

namespace fs = std::filesystem;

size_t open_descriptors() {
    return static_cast<size_t>(
        std::distance(fs::directory_iterator("/proc/self/fd"), fs::directory_iterator()));
}

class SafeWriteTest : public testing::Test {
  protected:
    fs::path dir = test_support::root() / "etc/kvm";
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
    fs::create_directories(blocked / "inside");
    EXPECT_EQ(write(blocked, "x"), -1);
    EXPECT_TRUE(fs::is_directory(blocked));
    EXPECT_FALSE(fs::exists(blocked.string() + ".tmp"));
    // The temporary name is a symbolic link: it is not followed.
    auto victim = dir / "victim";
    test_support::write_file(victim, "keep");
    fs::create_symlink(victim, file.string() + ".tmp");
    EXPECT_EQ(write(file, "x"), -1);
    EXPECT_EQ(test_support::read_file(victim), "keep");
    // The temporary name is a second link to another file: it is not written through.
    auto linked = dir / "linked.conf";
    fs::create_hard_link(victim, linked.string() + ".tmp");
    EXPECT_EQ(write(linked, "x"), -1);
    EXPECT_EQ(test_support::read_file(victim), "keep");
    EXPECT_FALSE(fs::exists(linked));
    EXPECT_EQ(open_descriptors(), fds);
}

TEST_F(SafeWriteTest, ShortWriteFails) {
    test_support::write_file(file, "old");
    pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        signal(SIGXFSZ, SIG_IGN);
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
