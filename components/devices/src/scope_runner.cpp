/*
 * Runs a path in a systemd scope or marks it executable, handing back the program's trimmed
 * output, or an empty string when there is none to read.
 */
#include "devices/scope_runner.h"

#include "tools/command.h"
#include "tools/strings.h"

namespace {

std::string run_trimmed(const std::vector<std::string>& argv) {
    auto output = run_program(argv);
    return output ? std::string(trim(*output)) : std::string();
}

}  // namespace

std::string run_in_scope(const std::string& path) {
    return run_trimmed({"systemd-run", "--scope", path});
}

std::string make_executable(const std::string& path) {
    return run_trimmed({"chmod", "+x", path});
}
