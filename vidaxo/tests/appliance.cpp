/*
 * Builds the directories, sensor module and bridge files that a test needs under its own root.
 * prepare sets up the start state, and write_bridge can be called again later to change the
 * reported format.
 */
#include "appliance.h"

#include <filesystem>
#include <stdexcept>

#include "ax_sim/control.h"
#include "test_support/sandbox.h"

namespace appliance {

void prepare(std::string_view width, std::string_view height, std::string_view fps) {
    std::filesystem::create_directories(test_support::in_root("/etc"));
    std::filesystem::create_directories(test_support::in_root("/sys/module/ax_audio"));
    if (!ax_sim::install_sensor_library()) throw std::runtime_error("cannot install the sensor module");
    // The width alone decides: if it is empty, none of the three bridge files is written, whatever
    // the other two hold.
    if (!width.empty()) write_bridge(width, height, fps);
}

void write_bridge(std::string_view width, std::string_view height, std::string_view fps) {
    test_support::write_file(test_support::in_root("/proc/lt6911_info/width"), width);
    test_support::write_file(test_support::in_root("/proc/lt6911_info/height"), height);
    test_support::write_file(test_support::in_root("/proc/lt6911_info/fps"), fps);
}

}  // namespace appliance
