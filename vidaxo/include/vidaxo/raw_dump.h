#pragma once

#include <spdlog/logger.h>

#include "vidaxo/ax_vin_data.h"
#include "vidaxo/sleeper.h"

namespace vidaxo {

inline constexpr const char* raw_dump_name = "/root/vin_{}_{:d}x{:d}.yuyv422";
inline constexpr int32_t raw_dump_timeout_ms = 1000;

// The "dump-raw" path, taken in place of the daemon; answers main's result. It brings up the system, the
// pools and VIN through axera_util, writes one YUYV 4:2:2 frame to a file named after the local time and
// the start-up format of data, and releases VIN: 0 whether the dump worked or not, -1 when the SoC's
// modules are not loaded or VIN cannot be brought up.
int run_raw_dump(const Sleeper& sleep, spdlog::logger& log, const _ax_vin_data_t& data);

}  // namespace vidaxo
