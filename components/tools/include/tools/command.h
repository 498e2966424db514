#pragma once

#include <string>
#include <string_view>

// Runs a shell command line and answers its output with the surrounding white space cut; empty when
// the shell cannot be started or not be waited for. The child runs with normal scheduling, even when
// the caller is a real-time thread. Only fixed texts of this program may form the line: no outside
// value ever reaches a shell.
std::string run_command_line(std::string_view line);

// The command line made of the tokens, each followed by one blank, run as above.
template <class... Tokens>
std::string run_command(const Tokens&... tokens) {
    std::string line;
    ((line += std::string_view(tokens), line += ' '), ...);
    return run_command_line(line);
}
