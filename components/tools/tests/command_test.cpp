/*
 * Runs real commands through the helpers that capture standard output. run_command and
 * run_command_line go through a shell and trim the result, while run_program and
 * run_program_within pass an argument vector and return the bytes untouched, or nullopt when the
 * program cannot start. The tests also cover when reading stops: at child exit although another
 * process holds the pipe, or at a time limit.
 */
#include "tools/command.h"

#include <gtest/gtest.h>
#include <signal.h>

#include <chrono>

#include "test_support/process_end.h"
#include "test_support/sandbox.h"

namespace {

TEST(RunCommand, AnswersTheTrimmedOutput) {
    // The shell strips the single quotes and printf expands \n, so the raw output is "  a\n b
    // \n\n". Only the ends are trimmed; the inner newline and the space after it stay.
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

TEST(RunProgram, EachArgumentArrivesUnchangedAndTheOutputUntrimmed) {
    // The "sh" after the script becomes $0, so "$@" starts at "a b" and the last, empty argument
    // shows up as [].
    auto output = run_program({"/bin/sh", "-c", "printf '[%s]' \"$@\"; printf ' \\n'", "sh", "a b", "'q\"",
                               "; rm -rf x", "$HOME", ""});
    ASSERT_TRUE(output);
    EXPECT_EQ(*output, "[a b]['q\"][; rm -rf x][$HOME][] \n");
}

TEST(RunProgram, FindsToolsThroughPathAndReportsAProgramThatCannotStart) {
    // A program that ran and printed nothing gives an empty string, distinct from the nullopt of
    // one that never started.
    EXPECT_EQ(run_program({"dpkg", "-s", "a b"}), "");
    EXPECT_EQ(test_support::fake_calls("dpkg"), std::vector<std::string>{"dpkg -s a b"});
    EXPECT_EQ(run_program({"no-such-program-here"}), std::nullopt);
    EXPECT_EQ(run_program({}), std::nullopt);
}

TEST(RunProgram, ReadingUntilTheChildExitsIgnoresADaemonHoldingTheOutput) {
    auto begin = std::chrono::steady_clock::now();
    auto output = run_program({"/bin/sh", "-c", "echo started; sleep 30 & echo $!"}, ReadUntil::child_exit);
    // The background sleep keeps the pipe's write end open for 30 s, so finishing within 10 s
    // shows that end of file was not awaited.
    EXPECT_LT(std::chrono::steady_clock::now() - begin, std::chrono::seconds(10));
    ASSERT_TRUE(output);
    auto lines = *output;
    ASSERT_TRUE(lines.starts_with("started\n")) << lines;
    // "started\n" is 8 characters long, so the pid begins at index 8. The test needs it to end the
    // sleep itself.
    pid_t daemon = std::stoi(lines.substr(8));
    EXPECT_EQ(kill(daemon, SIGKILL), 0);
    EXPECT_EQ(run_command_line("echo one; sleep 30 &", ReadUntil::child_exit), "one");
}

TEST(RunProgram, ReadingUntilTheChildExitsKeepsAllItWrote) {
    auto output =
        run_program({"/bin/sh", "-c", "head -c 200000 /dev/zero | tr '\\0' a; echo"}, ReadUntil::child_exit);
    ASSERT_TRUE(output);
    // 200000 letters and the newline from echo. That is more than a default Linux pipe holds (64
    // KiB), so the output must be drained while the child still writes.
    EXPECT_EQ(output->size(), 200001u);
}

TEST(RunCommand, TheChildGetsTheDefaultSigpipeBack) {
    signal(SIGPIPE, SIG_IGN);
    // SigIgn is a hexadecimal mask. SIGPIPE is signal 13, hence bit 12, the lowest bit of the
    // fourth digit from the right: an odd digit there means ignored.
    EXPECT_EQ(run_command_line(R"(m=$(awk '/^SigIgn/ {print $2}' /proc/self/status); )"
                               R"(d=$(printf %s "$m" | tail -c 4 | head -c 1); )"
                               R"(case $d in [13579bdf]) echo ignored;; *) echo default;; esac)"),
              "default");
}

TEST(RunProgramWithin, AnswersAProgramThatEndsInTime) {
    // The script closes its output 0.1 s before it exits, so end of file arrives while the program
    // is still running; the output must survive that gap.
    EXPECT_EQ(run_program_within({"/bin/sh", "-c", "printf ' true\\n'; exec >&-; sleep 0.1"},
                                 std::chrono::seconds(5)),
              " true\n");
    EXPECT_EQ(run_program_within({"no-such-program-here"}, std::chrono::seconds(5)), std::nullopt);
}

TEST(RunProgramWithin, KillsAStuckProgramWithWhatItStartedAtTheLimit) {
    const auto pid_file = test_support::root() / "sleeper.pid";
    auto begin = std::chrono::steady_clock::now();
    auto output = run_program_within(
        {"/bin/sh", "-c", "echo partial; sleep 30 & echo $! >\"$1\"; wait", "sh", pid_file.string()},
        std::chrono::milliseconds(300));
    auto took = std::chrono::steady_clock::now() - begin;
    // What was printed before the limit is dropped: "partial" is not returned, so a caller cannot
    // mistake it for a complete answer.
    EXPECT_EQ(output, std::nullopt);
    EXPECT_GE(took, std::chrono::milliseconds(300));
    EXPECT_LT(took, std::chrono::seconds(5));
    // The script's own child went with it (a zombie of the sandbox's init at most).
    EXPECT_TRUE(test_support::process_ends(std::stoi(test_support::read_file(pid_file))));
}

}  // namespace
