/*
 * Runs a program as a child whose standard output the test reads line by line through a pipe. The
 * constructor spawns it, line() takes its output, and wait() or kill_now() reaps it. Once built,
 * the object has pid_ above 0 only while the child is unreaped, and each signal or wait checks
 * that first.
 */
#include "test_support/child_process.h"

#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstddef>
#include <stdexcept>
#include <string_view>
#include <utility>

extern char** environ;

namespace test_support {

std::vector<std::string> environment_with(std::vector<std::string> given) {
    // An entry given replaces the test's own of its name: with both, a shell would take the later one.
    const std::size_t count = given.size();
    for (char** entry = environ; *entry != nullptr; ++entry) {
        const std::string_view own(*entry);
        // The key keeps its '=': for PATH=/bin it is PATH=, so a given PATHS=x does not replace
        // it.
        const auto key = own.substr(0, own.find('=') + 1);
        const bool replaced =
            std::any_of(given.begin(), given.begin() + static_cast<std::ptrdiff_t>(count),
                        [&](const std::string& entry_given) { return entry_given.starts_with(key); });
        if (!replaced) given.emplace_back(own);
    }
    return given;
}

ChildProcess::ChildProcess(const std::string& program, std::vector<std::string> args,
                           std::vector<std::string> env) {
    int fds[2];
    if (pipe(fds) != 0) throw std::runtime_error("pipe failed");
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, fds[1], STDOUT_FILENO);
    posix_spawn_file_actions_addclose(&actions, fds[0]);
    std::string name = program;
    std::vector<char*> argv{name.data()};
    for (auto& arg : args) argv.push_back(arg.data());
    argv.push_back(nullptr);
    env = environment_with(std::move(env));
    std::vector<char*> envp;
    for (auto& entry : env) envp.push_back(entry.data());
    envp.push_back(nullptr);
    int spawned = posix_spawn(&pid_, program.c_str(), &actions, nullptr, argv.data(), envp.data());
    posix_spawn_file_actions_destroy(&actions);
    // The parent's write end has to go, or reading would not reach end of file after the child
    // exits.
    close(fds[1]);
    if (spawned != 0) {
        close(fds[0]);
        pid_ = -1;
        throw std::runtime_error("cannot start " + program);
    }
    out_ = fdopen(fds[0], "r");
}

ChildProcess::~ChildProcess() {
    if (pid_ > 0) kill(pid_, SIGKILL);
    wait();
    if (out_ != nullptr) fclose(out_);
}

// Blocks until a line arrives. End of output and an empty line both give an empty string; a line
// over 511 characters comes in pieces.
std::string ChildProcess::line() {
    char buffer[512];
    if (out_ == nullptr || fgets(buffer, sizeof(buffer), out_) == nullptr) return {};
    std::string text(buffer);
    if (!text.empty() && text.back() == '\n') text.pop_back();
    return text;
}

// Gives the raw waitpid status, so exit code 3 reads as 768 on Linux, and -1 when no child is left
// to reap. Clearing pid_ keeps a later kill from hitting a reused process id.
int ChildProcess::wait() {
    int status = -1;
    if (pid_ > 0) waitpid(pid_, &status, 0);
    pid_ = -1;
    return status;
}

void ChildProcess::kill_now() {
    if (pid_ > 0) kill(pid_, SIGKILL);
    wait();
}

}  // namespace test_support
