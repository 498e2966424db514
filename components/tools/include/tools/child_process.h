#pragma once

#include <sys/types.h>

#include <expected>
#include <optional>
#include <string>
#include <vector>

// A program started without a shell and left running. Its pid is held only until the child has been
// reaped, once, so a later stop can never signal another process that took over the number.
class ChildProcess {
  public:
    ChildProcess() = default;
    ChildProcess(const ChildProcess&) = delete;
    ChildProcess& operator=(const ChildProcess&) = delete;
    // A child still held is killed and reaped.
    ~ChildProcess();

    // Starts argv[0], found through PATH, with every element as one argument, this process's
    // environment and working directory, normal scheduling and the default SIGPIPE action, as the leader
    // of a process group of its own. Refused when argv is empty or a child is already held.
    std::expected<pid_t, std::string> start(const std::vector<std::string>& argv);
    // A child was started and not yet reaped.
    bool holds() const { return pid_ > 0; }
    // The held child's pid; 0 when none is held.
    pid_t pid() const { return pid_; }
    // Reaps the child without waiting once it has ended, which empties the holder. True while it runs,
    // also when its state cannot be asked.
    bool running();
    // The exit status of the child reaped last (its exit code, or minus the signal that ended it).
    std::optional<int> last_status() const { return last_status_; }
    // SIGKILL to the child's process group, so that what it started goes with it, and a wait for the
    // child. A failed wait keeps the pid, so the next stop tries again; a child that is not ours any more
    // empties the holder. Nothing happens when no child is held.
    std::expected<void, std::string> stop();

  private:
    void reaped(int status);

    pid_t pid_ = 0;
    std::optional<int> last_status_;
};
