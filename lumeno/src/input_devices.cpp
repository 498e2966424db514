/*
 * Reads the kernel's input class directory into a map from event number to device name, then turns
 * the names the application looks for into device paths. The map's ascending order is what makes
 * the lowest number win.
 */
#include "lumeno/input_devices.h"

#include <fmt/format.h>

#include <charconv>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string_view>

#include "tools/fixed_path.h"

namespace fs = std::filesystem;

namespace {

// The number of an entry named "event" and decimal digits, the whole name.
std::optional<int> event_number(const std::string& name) {
    constexpr std::string_view prefix = "event";
    // Refusing the bare prefix also guarantees that digits.front() below has a character to read.
    if (!name.starts_with(prefix) || name.size() == prefix.size()) return std::nullopt;
    int number = 0;
    auto digits = std::string_view(name).substr(prefix.size());
    auto parsed = std::from_chars(digits.data(), digits.data() + digits.size(), number);
    // Parsing stops at the first character that is no digit, so "event3x" leaves the x over and is
    // refused. from_chars accepts a minus sign, hence the separate test for "event-1"; a number
    // too large for int sets ec.
    if (parsed.ec != std::errc{} || parsed.ptr != digits.data() + digits.size() || digits.front() == '-') {
        return std::nullopt;
    }
    return number;
}

}  // namespace

std::map<int, std::string> scan_input_devices() {
    return scan_input_devices(tools::fixed_path("/sys/class/input"));
}

std::map<int, std::string> scan_input_devices(const std::string& class_dir) {
    std::map<int, std::string> devices;
    std::error_code error;
    // The error-code forms do not throw on a failed read: a directory that cannot be opened gives
    // an empty map, and a failure midway ends the loop with the entries found so far.
    for (fs::directory_iterator entry(class_dir, error), end; !error && entry != end;
         entry.increment(error)) {
        auto number = event_number(entry->path().filename().string());
        if (!number) continue;

        std::ifstream name_file(entry->path() / "device" / "name");
        std::string first_line;
        if (!name_file || !std::getline(name_file, first_line)) continue;
        devices[*number] = first_line;
    }
    return devices;
}

InputDevices find_input_devices(const std::map<int, std::string>& devices) {
    // A text that was replaced by a path no longer equals a name, so the lowest number wins.
    InputDevices found;
    // With "hyn_ts" at 2 and 5, tp becomes "/dev/input/event2" at the first, and 5 no longer
    // matches it.
    for (const auto& [number, name] : devices) {
        auto path = fmt::format("/dev/input/event{}", number);
        if (name == found.rotary) {
            found.rotary = path;
        } else if (name == found.rokey) {
            found.rokey = path;
        } else if (name == found.tp) {
            found.tp = path;
        }
    }
    return found;
}
