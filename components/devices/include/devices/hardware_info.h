#pragma once

#include <cstdint>
#include <string>
#include <string_view>

// The hardware edition, found once from the first line of the HDMI bridge's version file.
class HardwareInfo {
  public:
    static const HardwareInfo& instance();

    // The edition whose name occurs first in the line, searched in the order Harl, Harl-A, Harl-B, Mesel,
    // Mesel-A, Mesel-B (so a lettered edition gives its family's first id); id 0 and "unknown" otherwise.
    static HardwareInfo from_line(std::string_view line);
    // The edition named by the first line of the file; "unknown" when it is missing or empty.
    static HardwareInfo from_file(const std::string& path);

    uint32_t id() const { return id_; }
    // The whole first line of the version file, or "unknown".
    std::string_view name() const { return name_; }
    // The first family (ids 2 to 99), on which start-up tries the OLED UI.
    bool is_harl() const { return id_ - 2U < 98U; }

  private:
    uint32_t id_ = 0;
    std::string name_ = "unknown";
};
