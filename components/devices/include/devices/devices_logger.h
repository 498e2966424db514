#pragma once

#include <spdlog/logger.h>

#include <memory>

#include "tools/logger.h"

// The logger of the device functions ("devices"). main initialises it with the program's log settings;
// until then its lines go to spdlog's default logger.
DefaultLogger2& devices_logger();
std::shared_ptr<spdlog::logger> devices_log();
