#pragma once

#include <sched.h>
#include <signal.h>
#include <spawn.h>
#include <unistd.h>

// Spawn attributes for the children of lumeno: normal scheduling even when the caller is a real-time
// thread, and the default SIGPIPE action back (lumeno ignores it for itself).
class NormalSpawnAttributes {
  public:
    NormalSpawnAttributes() {
        posix_spawnattr_init(&attr_);
        sched_param normal{};
        posix_spawnattr_setschedpolicy(&attr_, SCHED_OTHER);
        posix_spawnattr_setschedparam(&attr_, &normal);
        sigset_t defaults;
        sigemptyset(&defaults);
        sigaddset(&defaults, SIGPIPE);
        posix_spawnattr_setsigdefault(&attr_, &defaults);
        posix_spawnattr_setflags(&attr_, POSIX_SPAWN_SETSCHEDULER | POSIX_SPAWN_SETSIGDEF);
    }
    NormalSpawnAttributes(const NormalSpawnAttributes&) = delete;
    NormalSpawnAttributes& operator=(const NormalSpawnAttributes&) = delete;
    ~NormalSpawnAttributes() { posix_spawnattr_destroy(&attr_); }

    // The child leads a process group of its own, so that it can be killed with what it starts.
    void own_process_group() {
        short flags = 0;
        posix_spawnattr_getflags(&attr_, &flags);
        posix_spawnattr_setpgroup(&attr_, 0);
        posix_spawnattr_setflags(&attr_, static_cast<short>(flags | POSIX_SPAWN_SETPGROUP));
    }

    const posix_spawnattr_t* get() const { return &attr_; }

  private:
    posix_spawnattr_t attr_;
};

// File actions for the children of lumeno: they inherit standard input, output and error only, never a
// socket or device that lumeno holds (a user app must not take lumeno's datagrams or keep its port).
class StdioOnlyFileActions {
  public:
    StdioOnlyFileActions() { posix_spawn_file_actions_init(&actions_); }
    StdioOnlyFileActions(const StdioOnlyFileActions&) = delete;
    StdioOnlyFileActions& operator=(const StdioOnlyFileActions&) = delete;
    ~StdioOnlyFileActions() { posix_spawn_file_actions_destroy(&actions_); }

    // The descriptor becomes the child's standard output.
    void output_to(int fd) { posix_spawn_file_actions_adddup2(&actions_, fd, STDOUT_FILENO); }

    // Closes the rest; the last action, after any output_to.
    const posix_spawn_file_actions_t* get() {
        if (!closed_) posix_spawn_file_actions_addclosefrom_np(&actions_, STDERR_FILENO + 1);
        closed_ = true;
        return &actions_;
    }

  private:
    posix_spawn_file_actions_t actions_;
    bool closed_ = false;
};
