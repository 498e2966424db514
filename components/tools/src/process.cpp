#include "tools/process.h"

#include <fmt/format.h>
#include <sched.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

Result<int, std::string> run_process(std::string_view path, const std::vector<std::string>& args) {
    // Other threads run already: everything the child needs is built before fork, and the child only
    // resets its scheduling and signals, closes descriptors, executes and exits.
    std::string program(path);
    std::vector<char*> argv;
    argv.reserve(args.size() + 2);
    argv.push_back(program.data());
    std::vector<std::string> copies(args);
    for (auto& arg : copies) argv.push_back(arg.data());
    argv.push_back(nullptr);

    pid_t child = fork();
    if (child < 0) return std::unexpected(fmt::format("fork failed: {}", std::strerror(errno)));
    if (child == 0) {
        sched_param normal{};
        sched_setscheduler(0, SCHED_OTHER, &normal);
        // The parent may ignore SIGPIPE; the program gets the default back.
        struct sigaction default_action {};
        default_action.sa_handler = SIG_DFL;
        sigaction(SIGPIPE, &default_action, nullptr);
        // Only standard input, output and error are handed on.
        close_range(STDERR_FILENO + 1, ~0U, 0);
        execv(program.c_str(), argv.data());
        _exit(127);
    }

    int status = 0;
    while (waitpid(child, &status, 0) < 0) {
        if (errno != EINTR) return std::unexpected(fmt::format("waitpid failed: {}", std::strerror(errno)));
    }
    if (WIFEXITED(status)) return WEXITSTATUS(status);
    if (WIFSIGNALED(status)) return -WTERMSIG(status);
    return std::unexpected(std::string("unknown error"));
}
