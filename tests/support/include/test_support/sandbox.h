#pragma once

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

// What a test sees of the sandbox it runs in: the fresh appliance root and the recording tool fakes.
namespace test_support {

// The appliance root of this test (VORMAND_ROOT).
std::filesystem::path root();

// The folder of the recording tool fakes (VORMAND_FAKES), first on PATH.
std::filesystem::path fakes();

// A fixed appliance path as the program under test resolves it, e.g. in_root("/etc/kvm/lumeno.toml").
std::filesystem::path in_root(std::string_view fixed);

// Writes a file, creating its directories.
void write_file(const std::filesystem::path& path, std::string_view content);
std::string read_file(const std::filesystem::path& path);

// The calls of the tool fakes so far, one line each: the tool's name, then its arguments, blank-separated.
std::vector<std::string> fake_calls();
std::vector<std::string> fake_calls(std::string_view tool);

// What a fake answers from now on.
void set_fake_status(std::string_view tool, int status);
void set_fake_stdout(std::string_view tool, std::string_view text);

// Installs an executable script under the fakes' directory (so first on PATH) in place of a tool.
void install_fake_script(std::string_view tool, std::string_view script);

// The fakes as the sandbox set them up: no calls, no answers, no scripts of a test. A fixture that uses them
// calls it when done, so the tests after it in the same process start from there too.
void reset_fakes();

// The appliance root as the sandbox made it: empty. Called when a case that wrote below it is done, so
// the cases after it in the same process find none of its files.
void reset_root();

}  // namespace test_support
