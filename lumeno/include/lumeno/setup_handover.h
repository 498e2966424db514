#pragma once

#include <spdlog/logger.h>

// On a first start (ui.setup true) runs the set-up program, when it is installed, and waits for it; then
// takes the language it left as i18n.lang and clears ui.setup. Without the language file nothing changes,
// so the program runs again at the next start.
void hand_over_setup(spdlog::logger& log);
