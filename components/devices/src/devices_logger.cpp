/*
 * Creates the device logger on first use, with spdlog's default logger as the fallback.
 */
#include "devices/devices_logger.h"

#include <spdlog/spdlog.h>

DefaultLogger2& devices_logger() {
    static DefaultLogger2 logger("devices");
    return logger;
}

std::shared_ptr<spdlog::logger> devices_log() {
    auto logger = devices_logger().get_logger();
    return logger ? logger : spdlog::default_logger();
}
