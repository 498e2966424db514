/*
 * Finds the edition by searching the version line for each table name in turn. The instance is
 * read once, on first use, so later changes to the file go unseen.
 */
#include "devices/hardware_info.h"

#include <fstream>

#include "tools/fixed_path.h"

namespace {

struct Edition {
    uint32_t id;
    std::string_view name;
};

// The ids decide is_harl: 4 - 2 is below 98, but 102 - 2 is not, and 0 - 2 wraps to a huge
// unsigned value.
constexpr Edition editions[] = {
    {2, "Harl"}, {3, "Harl-A"}, {4, "Harl-B"}, {102, "Mesel"}, {103, "Mesel-A"}, {104, "Mesel-B"},
};

}  // namespace

const HardwareInfo& HardwareInfo::instance() {
    static const HardwareInfo info = from_file(tools::fixed_path("/proc/lt6911_info/version"));
    return info;
}

HardwareInfo HardwareInfo::from_line(std::string_view line) {
    HardwareInfo info;
    for (const auto& edition : editions) {
        if (line.find(edition.name) != std::string_view::npos) {
            info.id_ = edition.id;
            info.name_ = std::string(line);
            break;
        }
    }
    return info;
}

HardwareInfo HardwareInfo::from_file(const std::string& path) {
    std::ifstream in(path);
    std::string line;
    if (!in || !std::getline(in, line)) return {};
    return from_line(line);
}
