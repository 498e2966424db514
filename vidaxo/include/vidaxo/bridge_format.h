#pragma once

#include <spdlog/logger.h>

#include <chrono>
#include <cstdint>

#include "vidaxo/sleeper.h"

namespace vidaxo {

struct BridgeFormat {
    int32_t width = 0;
    int32_t height = 0;
    int32_t fps = 0;

    bool operator==(const BridgeFormat&) const = default;
};

inline constexpr BridgeFormat default_bridge_format{1920, 1080, 60};
inline constexpr int bridge_attempts = 50;
inline constexpr std::chrono::milliseconds bridge_retry{100};

// The input format that the HDMI bridge reports in /proc/lt6911_info (width, height, fps), once all three
// read as numbers above 0. Tries bridge_attempts times, sleeping bridge_retry after each failed try, and
// then answers default_bridge_format with a warning.
BridgeFormat wait_bridge_format(spdlog::logger& log, const Sleeper& sleep);

}  // namespace vidaxo
