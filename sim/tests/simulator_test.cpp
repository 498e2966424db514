/*
 * Holds the sandbox steady around a case: SetUp records the environment variables and network
 * links, and TearDown compares the present ones with that record. TearDown deals with leftover
 * processes first, then links, variables, and last the fakes and the appliance root. A leftover
 * process or a reset that throws fails the case, while links and variables are put back without a
 * word.
 */
#include "simulator_test.h"

#include <net/if.h>
#include <unistd.h>

#include <algorithm>
#include <csignal>
#include <cstdlib>
#include <exception>
#include <filesystem>
#include <vector>

#include "test_support/process_end.h"
#include "test_support/sandbox.h"

extern char** environ;

namespace {

std::map<std::string, std::string> environment() {
    std::map<std::string, std::string> variables;
    for (char** entry = environ; *entry != nullptr; ++entry) {
        const std::string text = *entry;
        const auto equals = text.find('=');
        // Split at the first '=', so "A=b=c" gives A the value "b=c".
        if (equals != std::string::npos) variables.emplace(text.substr(0, equals), text.substr(equals + 1));
    }
    return variables;
}

std::set<std::string> links() {
    std::set<std::string> names;
    if (struct if_nameindex* all = if_nameindex()) {
        // The array ends with an entry of index 0, not with a count.
        for (const struct if_nameindex* link = all; link->if_index != 0; ++link) names.insert(link->if_name);
        if_freenameindex(all);
    }
    return names;
}

// The sandbox's processes but its init and this test: all started by this test program.
std::vector<pid_t> other_processes() {
    std::vector<pid_t> found;
    std::error_code error;
    for (const auto& entry : std::filesystem::directory_iterator("/proc", error)) {
        const std::string name = entry.path().filename().string();
        // Only names made of digits are processes; this also keeps std::stoi from throwing on
        // "self".
        if (name.find_first_not_of("0123456789") != std::string::npos) continue;
        const pid_t pid = std::stoi(name);
        if (pid != 1 && pid != getpid()) found.push_back(pid);
    }
    return found;
}

}  // namespace

void SimulatorTest::SetUp() {
    environment_ = environment();
    links_ = links();
}

void SimulatorTest::TearDown() {
    for (const pid_t pid : other_processes()) {
        if (test_support::process_ends(pid)) continue;
        std::string command = test_support::read_file("/proc/" + std::to_string(pid) + "/cmdline");
        std::replace(command.begin(), command.end(), '\0', ' ');
        ADD_FAILURE() << "process " << pid << " (" << command << ") still runs after the case";
        // Killed only after its command line was read for the message, as /proc loses it with the
        // process.
        kill(pid, SIGKILL);
    }
    for (const auto& link : links())
        if (!links_.contains(link)) (void)std::system(("ip link del " + link + " 2>/dev/null").c_str());
    // Walks a copy of the environment, so unsetenv cannot disturb the loop.
    for (const auto& [name, value] : environment())
        if (!environment_.contains(name)) unsetenv(name.c_str());
    for (const auto& [name, value] : environment_) setenv(name.c_str(), value.c_str(), 1);
    try {
        test_support::reset_fakes();
        test_support::reset_root();
    } catch (const std::exception& error) {
        ADD_FAILURE() << "the sandbox is not as it was: " << error.what();
    }
}
