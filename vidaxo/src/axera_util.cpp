/*
 * Holds the object's lifetime, its logger and the result check shared by the SDK calls. sys_init
 * must succeed before the other SDK work, and it alone sets the flag that lets the destructor
 * release anything.
 */
#include "vidaxo/axera_util.h"

#include <spdlog/logger.h>

#include "ax_sys_api.h"
#include "tools/location_prefix.h"
#include "vidaxo/component_logger.h"

namespace vidaxo {

AxeraUtil::AxeraUtil(int32_t width_, int32_t height_, int32_t fps_, Sleeper sleep_)
    : width(width_), height(height_), fps(fps_), sleep(std::move(sleep_)) {}

// Releases only pools, VIN library and SYS, so the pipeline must already be torn down. The logger
// goes last because the steps before it log.
AxeraUtil::~AxeraUtil() {
    if (!sys_inited) return;
    if (!pool_deinit()) log().error("{} Pool deinit failed", function_prefix());
    if (succeeded(AX_SYS_Deinit(), "AX_SYS_Deinit failed")) sys_inited = false;
    logger.reset();
}

void AxeraUtil::init(const std::string& level, const std::string& type, const std::string& file) {
    logger = make_component_logger("AxeraUtil", level, type, file);
}

std::shared_ptr<spdlog::logger> AxeraUtil::get_logger() {
    return logger ? logger->get_logger() : nullptr;
}

spdlog::logger& AxeraUtil::log() {
    return logger_or_silent(logger);
}

bool AxeraUtil::succeeded(int32_t ret, std::string_view text, std::source_location where) {
    if (ret == AX_SUCCESS) return true;
    // The SDK's codes are 0x8xxxxxxx: negative as int32, shown as unsigned.
    log().error("{} {}, ret=0x{:X}", function_prefix(where), text, static_cast<uint32_t>(ret));
    return false;
}

bool AxeraUtil::sys_init() {
    // A repeated call does nothing, so rebuilding the pipeline can start from here again.
    if (sys_inited) return true;
    if (!succeeded(AX_SYS_Init(), "AX_SYS_Init failed")) return false;
    sys_inited = true;
    return true;
}

}  // namespace vidaxo
