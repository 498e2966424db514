/*
 * Gives tests their sandbox directories and steers the fake tools through files in them.
 * VORMAND_FAKES and VORMAND_ROOT name the two directories and are read anew at each use. A tool's
 * status, output or script is set by writing a file named after the tool, and its calls are read
 * back from calls.log, one per line.
 */
#include "test_support/sandbox.h"

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <stdexcept>

namespace fs = std::filesystem;

namespace test_support {
namespace {

// An empty value is refused like a missing one, since paths built on it would be relative to the
// working directory.
fs::path env_dir(const char* name) {
    const char* value = std::getenv(name);
    if (value == nullptr || *value == '\0') {
        throw std::runtime_error(std::string(name) + " is not set: run the test through ctest");
    }
    return value;
}

}  // namespace

fs::path fakes() {
    return env_dir("VORMAND_FAKES");
}

fs::path root() {
    return env_dir("VORMAND_ROOT");
}

fs::path in_root(std::string_view fixed) {
    fs::path relative(fixed);
    // relative_path() drops the leading slash: with root /tmp/r, /etc/a becomes /tmp/r/etc/a.
    // Joining the absolute path itself would discard the root.
    return root() / relative.relative_path();
}

void write_file(const fs::path& path, std::string_view content) {
    if (path.has_parent_path()) fs::create_directories(path.parent_path());
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(content.data(), static_cast<std::streamsize>(content.size()));
    if (!out) throw std::runtime_error("cannot write " + path.string());
}

// A file that cannot be opened gives an empty string, the same as an empty file.
std::string read_file(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

std::vector<std::string> fake_calls() {
    std::ifstream in(fakes() / "calls.log");
    std::vector<std::string> lines;
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
}

std::vector<std::string> fake_calls(std::string_view tool) {
    std::vector<std::string> lines;
    for (auto& line : fake_calls()) {
        // Matches the bare name or the name followed by a space, so ip takes "ip link" but not
        // "iptables -L".
        if (line == tool ||
            (line.starts_with(tool) && line.size() > tool.size() && line[tool.size()] == ' ')) {
            lines.push_back(line);
        }
    }
    return lines;
}

void set_fake_status(std::string_view tool, int status) {
    write_file(fakes() / (std::string(tool) + ".status"), std::to_string(status));
}

void set_fake_stdout(std::string_view tool, std::string_view text) {
    write_file(fakes() / (std::string(tool) + ".stdout"), text);
}

void install_fake_script(std::string_view tool, std::string_view script) {
    auto path = fakes() / std::string(tool);
    write_file(path, script);
    fs::permissions(path, fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec |
                              fs::perms::others_read | fs::perms::others_exec);
}

void reset_fakes() {
    for (const auto& entry : fs::directory_iterator(fakes())) {
        if (entry.path().filename() != "calls.log") fs::remove_all(entry.path());
    }
    write_file(fakes() / "calls.log", "");
}

void reset_root() {
    for (const auto& entry : fs::directory_iterator(root())) fs::remove_all(entry.path());
}

}  // namespace test_support
