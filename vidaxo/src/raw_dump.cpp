/*
 * Captures one frame to a file instead of running the service. It waits for the modules, then
 * brings up the system, the pool and the video input in that order, and stops with -1 at the first
 * step that fails. axera_util must already have been created and initialised.
 */
#include "vidaxo/raw_dump.h"

#include <fmt/format.h>

#include <ctime>

#include "tools/fixed_path.h"
#include "tools/location_prefix.h"
#include "vidaxo/ax_modules.h"
#include "vidaxo/process_objects.h"

namespace vidaxo {
namespace {

std::string local_time_stamp() {
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    char text[64];
    // Yields eight digits, an underscore and six digits: 15 characters for a four-digit year, well
    // within the buffer.
    const size_t length = std::strftime(text, sizeof(text), "%Y%m%d_%H%M%S", &local);
    return std::string(text, length);
}

}  // namespace

int run_raw_dump(const Sleeper& sleep, spdlog::logger& log, const _ax_vin_data_t& data) {
    if (!wait_ax_modules(sleep)) {
        log.error("{} AX module not loaded", function_prefix());
        return -1;
    }
    AxeraUtil& axera = *axera_util;
    if (!axera.sys_init()) {
        log.error("{} Axera util init failed", function_prefix());
        return -1;
    }
    if (!axera.pool_init(pool_width, pool_height)) {
        log.error("{} Axera common pool init failed", function_prefix());
        return -1;
    }
    if (!axera.vin_init()) {
        log.error("{} Axera vin init failed", function_prefix());
        return -1;
    }
    // fmt::runtime moves the check of raw_dump_name to run time, so a name pattern that does not
    // fit these three arguments throws here.
    const std::string file = tools::fixed_path(
        fmt::format(fmt::runtime(raw_dump_name), local_time_stamp(), data.width, data.height));
    log.info("{} Dumping YUYV422 frame to {}...", function_prefix(), file);
    if (axera.dump_yuyv_frame(file, raw_dump_timeout_ms)) {
        log.info("{} YUYV422 frame dumped successfully", function_prefix());
    } else {
        log.error("{} Failed to dump YUYV422 frame", function_prefix());
    }
    axera.vin_deinit();
    return 0;
}

}  // namespace vidaxo
