/*
 * Formats a source location as a log prefix, with the two flags choosing its parts. The text lives
 * in a buffer of the calling thread, so the returned view holds only until that thread's next
 * call.
 */
#include "tools/location_prefix.h"

#include <fmt/format.h>

std::string_view location_prefix(bool with_file_line, bool with_function, const std::source_location* where) {
    // Sized so that the busy loops' prefixes format without allocating.
    thread_local fmt::basic_memory_buffer<char, 500> buffer;
    buffer.clear();
    const char* file = where != nullptr ? where->file_name() : "";
    const char* function = where != nullptr ? where->function_name() : "";
    unsigned line = where != nullptr ? where->line() : 0;
    auto out = fmt::appender(buffer);
    if (with_file_line && with_function) {
        fmt::format_to(out, "[{}({}) {}]", file, line, function);
    } else if (with_function) {
        fmt::format_to(out, "[{}]", function);
    } else if (with_file_line) {
        fmt::format_to(out, "[{}({})]", file, line);
    }
    return {buffer.data(), buffer.size()};
}
