#pragma once

#include <string>

// Command wrappers of the factory reset. The path reaches the tool as one argument, never through a shell.

// Runs the program in a transient systemd scope ("systemd-run" "--scope" path), waits for it and answers
// its output with the surrounding white space cut.
std::string run_in_scope(const std::string& path);

// "chmod" "+x" path; its output, trimmed.
std::string make_executable(const std::string& path);
