#pragma once

#include <chrono>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// How long a runner reads the child's standard output.
enum class ReadUntil {
    // Until no process holds the output open any more.
    end_of_output,
    // Until the started program itself has exited: what it wrote so far is kept, and a daemon it left
    // running with the output inherited does not keep the caller waiting.
    child_exit,
};

// Runs a shell command line and answers its output with the surrounding white space cut; empty when
// the shell cannot be started or not be waited for. The child runs with normal scheduling, even when
// the caller is a real-time thread. Only fixed texts of this program may form the line: no outside
// value ever reaches a shell.
std::string run_command_line(std::string_view line, ReadUntil until = ReadUntil::end_of_output);

// The command line made of the tokens, each followed by one blank, run as above.
template <class... Tokens>
std::string run_command(const Tokens&... tokens) {
    std::string line;
    ((line += std::string_view(tokens), line += ' '), ...);
    return run_command_line(line);
}

// Runs a program without a shell: argv[0] is found through PATH (or taken as it is when it holds a '/'),
// and every element reaches the program unchanged as one argument, so outside values are safe here.
// Answers the whole standard output as written (not trimmed), or nothing when the program cannot be
// started or not be waited for. Scheduling as above; the exit status is not examined.
std::optional<std::string> run_program(const std::vector<std::string>& argv,
                                       ReadUntil until = ReadUntil::end_of_output);

// As run_program reading until the program has exited, but for at most time_limit (monotonic): a program
// still running then is killed (SIGKILL) with the processes it started in its own process group, reaped,
// and nothing is answered. For callers that must not hang on a stuck script, such as the UI thread.
std::optional<std::string> run_program_within(const std::vector<std::string>& argv,
                                              std::chrono::milliseconds time_limit);
