#pragma once

#include <source_location>
#include <string_view>

// The log-line prefix: "[file(line) function]", "[function]", "[file(line)]" or "" by the two flags.
// The view lies in a buffer of the calling thread and holds until that thread's next call, so use one
// prefix per log statement.
std::string_view location_prefix(bool with_file_line, bool with_function, const std::source_location* where);

// The program's usual form, "[function]", naming the calling function.
inline std::string_view function_prefix(std::source_location where = std::source_location::current()) {
    return location_prefix(false, true, &where);
}
