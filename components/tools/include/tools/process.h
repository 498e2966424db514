#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "tools/result.h"

// Runs the program at path with the arguments (no shell, no PATH search) and waits for it. The child
// keeps this process's standard streams and runs with normal scheduling.
// Answers the exit status (0 ... 255), minus the signal number for a child ended by a signal, or an
// error text when it could not be started or waited for. A program that cannot be executed gives 127.
Result<int, std::string> run_process(std::string_view path, const std::vector<std::string>& args);
