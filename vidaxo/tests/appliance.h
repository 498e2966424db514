#pragma once

#include <string_view>

// The parts of a simulated appliance that vidaxo's start-up looks at, under the test's appliance root.
namespace appliance {

// /etc, the SoC's kernel modules, the sensor module and, unless given as empty texts, the bridge's width,
// height and fps.
void prepare(std::string_view width = "1920", std::string_view height = "1080", std::string_view fps = "60");

void write_bridge(std::string_view width, std::string_view height, std::string_view fps);

}  // namespace appliance
