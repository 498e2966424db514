#pragma once

#include <sys/types.h>

#include <chrono>
#include <optional>
#include <string>
#include <vector>

// The built vidaxo program, run as a child of the test with its standard output and error in files.
class VidaxoProcess {
  public:
    // Extra environment entries ("NAME=value") replace the test's own of the same name.
    explicit VidaxoProcess(const std::vector<std::string>& args, std::vector<std::string> env = {});
    // Kills a child that is still running.
    ~VidaxoProcess();
    VidaxoProcess(const VidaxoProcess&) = delete;
    VidaxoProcess& operator=(const VidaxoProcess&) = delete;

    void send(int sig) const;
    // The exit status (0 ... 255), or minus the signal that ended it; nothing while it still runs.
    std::optional<int> wait_exit(std::chrono::milliseconds timeout);
    std::string out() const;
    std::string err() const;

  private:
    pid_t pid_ = -1;
    std::optional<int> status_;
    std::string out_file_;
    std::string err_file_;
};

// True when a client can connect to the stream socket at path.
bool accepts_connections(const std::string& path);
