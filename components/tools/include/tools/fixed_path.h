#pragma once

#include <string>
#include <string_view>

namespace tools {

// Resolves one of the appliance's fixed paths ("/etc/kvm/lumeno.toml", "/proc/lt6911_info/width", ...).
// When the environment names a simulated appliance root (VORMAND_ROOT), every absolute path lies below it;
// the appliance itself never sets it.
std::string fixed_path(std::string_view path);

}  // namespace tools
