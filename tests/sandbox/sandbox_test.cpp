#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>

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

}  // namespace
