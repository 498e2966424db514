/*
 * Waits for a file holding a process id to appear and parses the id.
 */
#include "test_support/written_pid.h"

#include <charconv>
#include <string>
#include <system_error>

#include "test_support/sandbox.h"

namespace test_support {

std::optional<pid_t> written_pid(const std::filesystem::path& file, std::chrono::milliseconds within) {
    if (!eventually([&] { return std::filesystem::exists(file); }, within)) return std::nullopt;
    const std::string text = read_file(file);
    pid_t pid = 0;
    // Parsing stops at the first character that is no digit, so 412 and a line end give 412; empty
    // text or a leading space gives nullopt.
    const auto read = std::from_chars(text.data(), text.data() + text.size(), pid);
    if (read.ec != std::errc{} || pid <= 0) return std::nullopt;
    return pid;
}

}  // namespace test_support
