/*
 * Holds the one process-wide state, built on first use, and sends misuse messages to the log.
 */
#include "core/lv_global.h"

#include <spdlog/spdlog.h>

namespace lv {

Global& global() {
    static Global state;
    return state;
}

void warn(const char* what) {
    spdlog::warn("[lvgl] {}", what);
}

void error(const char* what) {
    spdlog::error("[lvgl] {}", what);
}

}  // namespace lv
