#pragma once

#include <filesystem>
#include <functional>
#include <map>
#include <set>
#include <string>

namespace test_support {

// The sandbox's appliance root and fakes as a case found them: restore() removes what was added since, and
// gives the fakes' records (calls, answers) their old contents back.
class SandboxSnapshot {
  public:
    // Throws std::runtime_error outside the sandbox.
    SandboxSnapshot();
    void restore() const;

  private:
    std::filesystem::path root_;
    std::filesystem::path fakes_dir_;
    std::set<std::filesystem::path> before_;
    std::map<std::filesystem::path, std::string> fakes_;
};

// Makes every case of the binary leave the process as a fresh one, so that it also passes run whole: after
// each case, forget() gives back the process-wide state it may have changed, then the sandbox is restored.
// Call it once, before the cases run; answers true.
bool leave_each_case_fresh(std::function<void()> forget);

}  // namespace test_support
