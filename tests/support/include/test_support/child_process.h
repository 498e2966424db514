#pragma once

#include <sys/types.h>

#include <cstdio>
#include <string>
#include <vector>

namespace test_support {

// The test's own environment with the entries given ("NAME=value") in place of its own of the same name.
std::vector<std::string> environment_with(std::vector<std::string> given);

// A helper program the test started, whose standard output it reads line by line. It is killed and
// reaped when the object goes, unless it has been waited for.
class ChildProcess {
  public:
    // Extra environment entries ("NAME=value") replace the test's own of the same name.
    explicit ChildProcess(const std::string& program, std::vector<std::string> args = {},
                          std::vector<std::string> env = {});
    ~ChildProcess();
    ChildProcess(const ChildProcess&) = delete;
    ChildProcess& operator=(const ChildProcess&) = delete;

    // The next line without its newline; empty at the end of the output.
    std::string line();
    // Waits for the end and answers the wait status (-1 when already reaped).
    int wait();
    void kill_now();
    pid_t pid() const { return pid_; }

  private:
    pid_t pid_ = -1;
    FILE* out_ = nullptr;
};

}  // namespace test_support
