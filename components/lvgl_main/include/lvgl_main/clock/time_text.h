#pragma once

#include <ctime>
#include <functional>
#include <string>

// The local time now.
std::tm local_time();
// Where a shown time comes from: local_time, or a fixed time for pictures that must not change.
using LocalClock = std::function<std::tm()>;
// The status bar's clock text: "07:05" with h24, else "AM 12:05" / "PM 12:30" (hour modulo 12, 0 shown as
// 12).
std::string time_text(bool h24, const std::tm& local);
std::string time_text(bool h24);
