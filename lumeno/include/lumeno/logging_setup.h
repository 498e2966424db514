#pragma once

#include <string>

#include "lumeno/lumeno_options.h"
#include "tools/logger.h"
#include "tools/result.h"

// The log settings every component's logger is initialised with.
struct LogSettings {
    std::string level;
    std::string type;
    std::string file;
};

// Debug mode logs at "debug" to the console; otherwise log.level, log.type and log.file apply. Sets the
// shared rotating file (2 MiB, 3 files) and spdlog's global level, then initialises the "main" logger.
// The error is the reason the settings cannot be used (an unknown sink type, a log file that cannot be
// opened).
Result<LogSettings, std::string> set_up_logging(const LumenoOptions& options, DefaultLogger2& main_logger);
