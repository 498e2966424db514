#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "test_support/child_process.h"
#include "test_support/sandbox.h"

namespace {

using test_support::fake_calls;

// The tests after each one in the same process meet the fakes as the sandbox set them up.
class Sandbox : public ::testing::Test {
  protected:
    void TearDown() override { test_support::reset_fakes(); }
};

TEST_F(Sandbox, DangerousToolsReachOnlyTheFakes) {
    ASSERT_EQ(std::system("pkill -f sshd"), 0);
    ASSERT_EQ(std::system("reboot"), 0);
    ASSERT_EQ(std::system("systemctl stop ssh.service"), 0);
    EXPECT_EQ(fake_calls(),
              (std::vector<std::string>{"pkill -f sshd", "reboot", "systemctl stop ssh.service"}));
}

TEST_F(Sandbox, FakesAnswerWhatTheTestSets) {
    test_support::set_fake_status("dpkg", 3);
    test_support::set_fake_stdout("dpkg", "Version: 2.1.0\n");
    FILE* out = popen("dpkg -s corvane", "r");
    ASSERT_NE(out, nullptr);
    char line[64] = {};
    ASSERT_NE(fgets(line, sizeof line, out), nullptr);
    EXPECT_STREQ(line, "Version: 2.1.0\n");
    int status = pclose(out);
    EXPECT_EQ(WEXITSTATUS(status), 3);
}

TEST_F(Sandbox, ResettingTheFakesForgetsTheirCallsAnswersAndScripts) {
    test_support::set_fake_status("dpkg", 3);
    test_support::set_fake_stdout("dpkg", "Version: 2.1.0\n");
    test_support::install_fake_script("reboot", "#!/bin/sh\necho scripted\n");
    ASSERT_EQ(std::system("reboot >/dev/null"), 0);
    test_support::reset_fakes();
    EXPECT_TRUE(fake_calls().empty());
    FILE* out = popen("dpkg -s corvane; reboot", "r");
    ASSERT_NE(out, nullptr);
    char line[64] = {};
    EXPECT_EQ(fgets(line, sizeof line, out), nullptr) << line;
    EXPECT_EQ(WEXITSTATUS(pclose(out)), 0);
    EXPECT_EQ(fake_calls(), (std::vector<std::string>{"dpkg -s corvane", "reboot"}));
}

TEST_F(Sandbox, RunsAsInitOfAPrivatePidNamespaceWithPrivateTmp) {
    EXPECT_EQ(getppid(), 1) << "the sandbox's shell is the only process above the test";
    struct stat shm {};
    ASSERT_EQ(stat("/dev/shm", &shm), 0);
    std::ofstream("/tmp/sandbox-probe") << "x";
    EXPECT_TRUE(std::filesystem::exists("/tmp/sandbox-probe"));
    EXPECT_TRUE(test_support::root().string().starts_with("/tmp/"));
    EXPECT_TRUE(std::filesystem::is_directory(test_support::root()));
}

TEST_F(Sandbox, NetworkHasOnlyLoopback) {
    std::ifstream dev("/proc/net/dev");
    std::string text((std::istreambuf_iterator<char>(dev)), {});
    int interfaces = 0;
    for (size_t at = text.find(':'); at != std::string::npos; at = text.find(':', at + 1)) ++interfaces;
    EXPECT_EQ(interfaces, 1) << text;
    EXPECT_NE(text.find("lo:"), std::string::npos);
}

// A helper started with an entry of a name the test's environment has too sees the entry it was given, also
// through a shell, which takes the last of two.
TEST_F(Sandbox, AHelperSeesTheEnvironmentEntryItWasGivenOverTheTestsOwn) {
    setenv("VORMAND_SANDBOX_CHILD_ENTRY", "the test's", 1);
    test_support::ChildProcess helper("/bin/sh", {"-c", "echo \"$VORMAND_SANDBOX_CHILD_ENTRY\""},
                                      {"VORMAND_SANDBOX_CHILD_ENTRY=given"});
    EXPECT_EQ(helper.line(), "given");
    unsetenv("VORMAND_SANDBOX_CHILD_ENTRY");
}

// A checkout below /tmp, with the sandbox started from another folder: the sandbox keeps the source tree it
// belongs to, and a sandbox started inside it keeps that tree and the folders it inherits to keep, which are
// mounts on the outer sandbox's /tmp.
TEST_F(Sandbox, KeepsItsSourceTreeAndTheKeptFoldersBelowTmpAlsoInASandboxInsideIt) {
    namespace fs = std::filesystem;
    // This sandbox's private /tmp is the host's /tmp of the sandbox the case starts.
    std::string base = "/tmp/sandbox-checkout-XXXXXX";
    ASSERT_NE(mkdtemp(base.data()), nullptr);
    const fs::path tree = fs::path(base) / "checkout";
    fs::create_directories(tree / "tests");
    fs::copy(fs::path(VORMAND_SOURCE_DIR) / "tests/sandbox", tree / "tests/sandbox",
             fs::copy_options::recursive | fs::copy_options::copy_symlinks);
    const std::string in_tree = (tree / "README.md").string();
    const fs::path kept_folder = fs::path(base) / "kept";
    const std::string kept = (kept_folder / "file").string();
    test_support::write_file(in_tree, "");
    test_support::write_file(kept, "");
    const std::string sandbox = (tree / "tests/sandbox/vormand-sandbox").string();
    // Each sandbox says which files it sees; the first one starts the second.
    const std::string report =
        R"(for file in "$@"; do if [ -e "$file" ]; then echo "sees $file"; else echo "misses $file"; fi; done)";
    const std::string both =
        R"(sh -c "$0" - "$1" "$2" && VORMAND_SANDBOX_STAGE= "$3" sh -c "$0" - "$1" "$2")";
    test_support::ChildProcess run(
        "/bin/sh",
        {"-c", R"(cd / && exec "$0" "$@")", sandbox, "/bin/sh", "-c", both, report, in_tree, kept, sandbox},
        {"VORMAND_SANDBOX_STAGE=", "VORMAND_SANDBOX_KEEP=" + kept_folder.string()});
    std::vector<std::string> lines;
    for (std::string line = run.line(); !line.empty(); line = run.line()) lines.push_back(line);
    EXPECT_EQ(lines, (std::vector<std::string>{"sees " + in_tree, "sees " + kept, "sees " + in_tree,
                                               "sees " + kept}));
    const int status = run.wait();
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
    fs::remove_all(base);
}

}  // namespace
