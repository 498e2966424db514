#pragma once

#include <spdlog/logger.h>

#include "vidaxo/sleeper.h"

namespace vidaxo {

// The "dump-raw" path, taken in place of the daemon; answers main's result. It needs the SoC's kernel
// modules: without them it logs "AX module not loaded" and answers -1.
int run_raw_dump(const Sleeper& sleep, spdlog::logger& log);

}  // namespace vidaxo
