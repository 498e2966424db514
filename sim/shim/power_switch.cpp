// The bridge's power switches (power, hdmi_power, loopout_power) as its driver offers them: a switch is
// set with "1" or "0" and reads back "on" or "off". A write on a descriptor opened on one of the files is
// stored as the driver's word; the bridge watcher rewrites the files that a program wrote past this shim
// (through the C library's own streams).
#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <string_view>

#include "shim_devices.h"

namespace sim_shim {
namespace {

constexpr std::string_view switches[] = {"power", "hdmi_power", "loopout_power"};

std::string bridge_dir() {
    const char* root = std::getenv("VORMAND_ROOT");
    return std::string(root != nullptr ? root : "") + "/proc/lt6911_info/";
}

// "on\n" or "off\n" for a written 1 or 0 (with or without its line end); empty for anything else.
std::string_view driver_word(std::string_view written) {
    while (!written.empty() && (written.back() == '\n' || written.back() == ' ')) written.remove_suffix(1);
    if (written == "1") return "on\n";
    if (written == "0") return "off\n";
    return {};
}

}  // namespace

bool is_power_switch_name(std::string_view name) {
    for (auto known : switches)
        if (name == known) return true;
    return false;
}

std::optional<OpenDevice> power_switch_for(std::string_view path) {
    const std::string dir = bridge_dir();
    if (!path.starts_with(dir) || !is_power_switch_name(path.substr(dir.size()))) return std::nullopt;
    return OpenDevice{Kind::power_switch, 0, -1, std::string(path)};
}

ssize_t power_switch_write(int fd, const void* buffer, size_t count, const WriteCall& write_through) {
    const std::string_view word = driver_word({static_cast<const char*>(buffer), count});
    if (word.empty()) return write_through(fd, buffer, count);
    if (ftruncate(fd, 0) != 0 || lseek(fd, 0, SEEK_SET) < 0) return -1;
    if (write_through(fd, word.data(), word.size()) != static_cast<ssize_t>(word.size())) return -1;
    return static_cast<ssize_t>(count);
}

void normalise_power_switch(std::string_view name) {
    const std::string path = bridge_dir() + std::string(name);
    std::ifstream in(path);
    std::string line;
    if (!std::getline(in, line)) return;
    const std::string_view word = driver_word(line);
    if (word.empty()) return;
    const std::string partial = bridge_dir() + "." + std::string(name) + ".driver";
    std::ofstream(partial) << word;
    std::rename(partial.c_str(), path.c_str());
}

}  // namespace sim_shim
