#include "tools/command.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/ioctl.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <optional>

#include "spawn_attributes.h"
#include "tools/strings.h"

extern char** environ;

namespace {

using Deadline = std::chrono::steady_clock::time_point;

class FileDescriptor {
  public:
    explicit FileDescriptor(int fd = -1) : fd_(fd) {}
    FileDescriptor(const FileDescriptor&) = delete;
    FileDescriptor& operator=(const FileDescriptor&) = delete;
    ~FileDescriptor() { reset(); }

    int get() const { return fd_; }
    void reset() {
        if (fd_ >= 0) close(fd_);
        fd_ = -1;
    }

  private:
    int fd_;
};

// Appends what one read gives; false at the end of the output or on an error other than EINTR.
bool read_chunk(int fd, std::string& output) {
    char chunk[2048];
    ssize_t got = read(fd, chunk, sizeof chunk);
    if (got > 0) {
        output.append(chunk, static_cast<size_t>(got));
        return true;
    }
    return got < 0 && errno == EINTR;
}

void read_to_end(int fd, std::string& output) {
    while (read_chunk(fd, output)) {
    }
}

// The child's pid once it has ended (reaped then), 0 while it runs, -1 when it cannot be waited for.
pid_t reap_if_ended(pid_t child, int& status) {
    pid_t done;
    do {
        done = waitpid(child, &status, WNOHANG);
    } while (done < 0 && errno == EINTR);
    return done;
}

// Takes what the pipe holds at this moment, without waiting for more.
void read_buffered(int fd, std::string& output) {
    int left = 0;
    if (ioctl(fd, FIONREAD, &left) != 0) return;
    while (left > 0) {
        size_t before = output.size();
        if (!read_chunk(fd, output)) return;
        left -= static_cast<int>(output.size() - before);
    }
}

enum class Outcome { exited, failed, timed_out };

// What poll may wait, in milliseconds: wait_ms (-1: no limit), cut to what is left before the deadline.
int poll_wait(int wait_ms, const std::optional<Deadline>& deadline) {
    if (!deadline) return wait_ms;
    auto left = std::chrono::ceil<std::chrono::milliseconds>(*deadline - std::chrono::steady_clock::now());
    int bounded = static_cast<int>(std::clamp<std::chrono::milliseconds::rep>(left.count(), 0, 60'000));
    return wait_ms < 0 ? bounded : std::min(bounded, wait_ms);
}

// Reads until the child has exited (child reaped), until it cannot be waited for (failed) or until the
// deadline passes (timed out, child still running). A pidfd wakes the loop at the exit; without one it
// looks every 10 ms. The exit is checked before more output is read, so a process left behind that keeps
// writing cannot hold the caller; after the output has ended only the exit is awaited.
Outcome read_until_exit(int fd, pid_t child, std::string& output, int& status,
                        const std::optional<Deadline>& deadline) {
    FileDescriptor exit_fd(static_cast<int>(syscall(SYS_pidfd_open, child, 0)));
    for (;;) {
        if (deadline && std::chrono::steady_clock::now() >= *deadline) return Outcome::timed_out;
        pollfd watched[2] = {{fd, POLLIN, 0}, {exit_fd.get(), POLLIN, 0}};
        if (poll(watched, 2, poll_wait(exit_fd.get() >= 0 ? -1 : 10, deadline)) < 0 && errno != EINTR)
            return Outcome::failed;
        if (exit_fd.get() < 0 || watched[1].revents != 0) {
            pid_t ended = reap_if_ended(child, status);
            if (ended < 0) return Outcome::failed;
            if (ended == child) {
                if (fd >= 0) read_buffered(fd, output);
                return Outcome::exited;
            }
        }
        if (watched[0].revents != 0 && !read_chunk(fd, output)) fd = -1;
    }
}

// With a deadline the child leads a process group of its own, so that what it started can be killed
// with it.
std::optional<std::string> spawn_and_read(const char* program, char* const argv[], ReadUntil until,
                                          const std::optional<Deadline>& deadline = std::nullopt) {
    int pipe_fds[2];
    if (pipe2(pipe_fds, O_CLOEXEC) != 0) return std::nullopt;
    FileDescriptor out(pipe_fds[0]);
    FileDescriptor in(pipe_fds[1]);

    StdioOnlyFileActions actions;
    actions.output_to(in.get());
    NormalSpawnAttributes attr;
    if (deadline) attr.own_process_group();

    pid_t child = -1;
    int spawned = posix_spawnp(&child, program, actions.get(), attr.get(), argv, environ);
    in.reset();
    if (spawned != 0) return std::nullopt;

    std::string output;
    int status = 0;
    bool timed_out = false;
    if (until == ReadUntil::child_exit) {
        const Outcome outcome = read_until_exit(out.get(), child, output, status, deadline);
        if (outcome == Outcome::exited) return output;
        timed_out = outcome == Outcome::timed_out;
        if (timed_out) kill(-child, SIGKILL);
    } else {
        read_to_end(out.get(), output);
    }
    while (waitpid(child, &status, 0) < 0) {
        if (errno != EINTR) return std::nullopt;
    }
    if (timed_out) return std::nullopt;
    return output;
}

}  // namespace

std::string run_command_line(std::string_view line, ReadUntil until) {
    std::string command(trim(line));
    char shell[] = "/bin/sh";
    char dash_c[] = "-c";
    char* argv[] = {shell, dash_c, command.data(), nullptr};
    auto output = spawn_and_read(shell, argv, until);
    return output ? std::string(trim(*output)) : std::string();
}

namespace {

std::optional<std::string> spawn_program(const std::vector<std::string>& argv, ReadUntil until,
                                         const std::optional<Deadline>& deadline) {
    if (argv.empty()) return std::nullopt;
    std::vector<std::string> copies(argv);
    std::vector<char*> pointers;
    pointers.reserve(copies.size() + 1);
    for (auto& arg : copies) pointers.push_back(arg.data());
    pointers.push_back(nullptr);
    return spawn_and_read(pointers[0], pointers.data(), until, deadline);
}

}  // namespace

std::optional<std::string> run_program(const std::vector<std::string>& argv, ReadUntil until) {
    return spawn_program(argv, until, std::nullopt);
}

std::optional<std::string> run_program_within(const std::vector<std::string>& argv,
                                              std::chrono::milliseconds time_limit) {
    return spawn_program(argv, ReadUntil::child_exit, std::chrono::steady_clock::now() + time_limit);
}
