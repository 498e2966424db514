/*
 * Spawns one child with posix_spawnp and tracks it through pid_, where 0 means that none is held.
 * start() fills pid_; running() and stop() wait for the child and clear it once the child is
 * reaped or waitpid says there is none. The destructor goes through stop(), so it can block until
 * the killed child has ended.
 */
#include "tools/child_process.h"

#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>

#include <cerrno>
#include <cstring>

#include "spawn_attributes.h"

extern char** environ;

ChildProcess::~ChildProcess() {
    (void)stop();
}

std::expected<pid_t, std::string> ChildProcess::start(const std::vector<std::string>& argv) {
    if (argv.empty()) return std::unexpected(std::string("no program given"));
    if (holds()) return std::unexpected(std::string("a child is still running"));
    // The argument array needs writable char pointers, hence the copies, and a closing null
    // pointer, hence the extra slot.
    std::vector<std::string> copies(argv);
    std::vector<char*> pointers;
    pointers.reserve(copies.size() + 1);
    for (auto& arg : copies) pointers.push_back(arg.data());
    pointers.push_back(nullptr);

    NormalSpawnAttributes attr;
    attr.own_process_group();
    StdioOnlyFileActions actions;
    pid_t child = 0;
    int spawned = posix_spawnp(&child, pointers[0], actions.get(), attr.get(), pointers.data(), environ);
    // posix_spawnp returns the error number itself, so errno is not consulted.
    if (spawned != 0) return std::unexpected(std::string(std::strerror(spawned)));
    pid_ = child;
    return child;
}

bool ChildProcess::running() {
    if (!holds()) return false;
    int status = 0;
    pid_t ended = waitpid(pid_, &status, WNOHANG);
    if (ended == pid_) {
        reaped(status);
        return false;
    }
    // Nothing was reaped here, so last_status_ keeps its earlier value.
    if (ended < 0 && errno == ECHILD) {
        pid_ = 0;
        return false;
    }
    return true;
}

std::expected<void, std::string> ChildProcess::stop() {
    if (!holds()) return {};
    // The group takes what the child started; the child itself too, should it have left the group.
    kill(-pid_, SIGKILL);
    kill(pid_, SIGKILL);
    int status = 0;
    while (waitpid(pid_, &status, 0) < 0) {
        if (errno == EINTR) continue;
        if (errno == ECHILD) {
            pid_ = 0;
            return {};
        }
        return std::unexpected(std::string(std::strerror(errno)));
    }
    reaped(status);
    return {};
}

// Exit code 3 is kept as 3, an end by SIGKILL as -9.
void ChildProcess::reaped(int status) {
    pid_ = 0;
    if (WIFEXITED(status)) {
        last_status_ = WEXITSTATUS(status);
    } else if (WIFSIGNALED(status)) {
        last_status_ = -WTERMSIG(status);
    }
}
