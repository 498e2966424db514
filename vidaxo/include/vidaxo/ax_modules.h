#pragma once

#include <chrono>

#include "vidaxo/sleeper.h"

namespace vidaxo {

inline constexpr int ax_module_attempts = 20;
inline constexpr std::chrono::milliseconds ax_module_retry{500};

// True as soon as the SoC's kernel modules are loaded (the directory /sys/module/ax_audio exists). Tries
// ax_module_attempts times, sleeping ax_module_retry after each failed try, then answers false.
bool wait_ax_modules(const Sleeper& sleep);

}  // namespace vidaxo
