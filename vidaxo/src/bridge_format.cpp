/*
 * Waits for the LT6911 bridge to report a usable picture size and rate through its /proc files.
 * All three numbers are read afresh on each attempt; when the attempts run out, the default format
 * is returned, so the caller always gets one.
 */
#include "vidaxo/bridge_format.h"

#include <fstream>
#include <optional>

#include "tools/fixed_path.h"
#include "tools/location_prefix.h"

namespace vidaxo {
namespace {

std::optional<int32_t> read_number(const char* fixed) {
    std::ifstream in(tools::fixed_path(fixed));
    int32_t value = 0;
    // Fails alike for a missing file, an empty one, text that does not start with a number, and a
    // number too large for 32 bits.
    if (!(in >> value)) return std::nullopt;
    return value;
}

std::optional<BridgeFormat> read_bridge_format() {
    auto width = read_number("/proc/lt6911_info/width");
    auto height = read_number("/proc/lt6911_info/height");
    auto fps = read_number("/proc/lt6911_info/fps");
    // A zero or negative number counts as not ready, so the wait goes on.
    if (!width || !height || !fps || *width <= 0 || *height <= 0 || *fps <= 0) return std::nullopt;
    return BridgeFormat{*width, *height, *fps};
}

}  // namespace

BridgeFormat wait_bridge_format(spdlog::logger& log, const Sleeper& sleep) {
    for (int attempt = 0; attempt < bridge_attempts; ++attempt) {
        if (auto format = read_bridge_format()) {
            log.info("{} LT6911 detected: {}x{}@{}", function_prefix(), format->width, format->height,
                     format->fps);
            return *format;
        }
        sleep(bridge_retry);
    }
    log.warn("{} LT6911 signal not ready or invalid after timeout. Using default 1080p60.",
             function_prefix());
    return default_bridge_format;
}

}  // namespace vidaxo
