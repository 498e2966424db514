/*
 * Reads the local time and formats it as text, in 24-hour form or with AM or PM in front.
 */
#include "lvgl_main/clock/time_text.h"

#include <fmt/format.h>

std::tm local_time() {
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    return local;
}

std::string time_text(bool h24, const std::tm& local) {
    if (h24) return fmt::format("{:02}:{:02}", local.tm_hour, local.tm_min);
    // 00:05 becomes "AM 12:05" and 13:07 becomes "PM 01:07".
    const int hour = local.tm_hour % 12 == 0 ? 12 : local.tm_hour % 12;
    return fmt::format("{} {:02}:{:02}", local.tm_hour < 12 ? "AM" : "PM", hour, local.tm_min);
}

std::string time_text(bool h24) {
    return time_text(h24, local_time());
}
