#include "tools/command.h"

#include <gtest/gtest.h>

#include "test_support/sandbox.h"

namespace {

TEST(RunCommand, AnswersTheTrimmedOutput) {
    EXPECT_EQ(run_command("printf", "'  a\\n b  \\n\\n'"), "a\n b");
    EXPECT_EQ(run_command("true"), "");
    EXPECT_EQ(run_command("echo", "x", "|", "tr", "x", "y"), "y");
}

TEST(RunCommand, OutputBeyondOnePieceIsKept) {
    EXPECT_EQ(run_command("head", "-c", "5000", "/dev/zero", "|", "tr", "'\\0'", "a").size(), 5000u);
}

TEST(RunCommand, ReachesToolsThroughPath) {
    test_support::set_fake_stdout("dpkg", "Version: 9\n");
    EXPECT_EQ(run_command("dpkg", "-s", "corvane"), "Version: 9");
    EXPECT_EQ(test_support::fake_calls("dpkg"), std::vector<std::string>{"dpkg -s corvane"});
}

}  // namespace
