/*
 * Decides whether names and paths from outside may be joined to a directory, and rewrites text for
 * log lines. The path and app checks build on the single-name check, and quoting builds on
 * escaping.
 */
#include "userapp/app_names.h"

#include <algorithm>

#include <fmt/format.h>

namespace {

bool is_control(char c) {
    // Without the cast, UTF-8 bytes from 0x80 up would be negative where char is signed and count
    // as control characters.
    const auto byte = static_cast<unsigned char>(c);
    return byte < 0x20 || byte == 0x7F;
}

}  // namespace

bool is_plain_name(std::string_view name) {
    return !name.empty() && name != "." && name != ".." && name.find('/') == std::string_view::npos &&
           std::none_of(name.begin(), name.end(), is_control);
}

bool is_contained_path(std::string_view path) {
    if (path.empty()) return false;
    size_t start = 0;
    while (true) {
        size_t slash = path.find('/', start);
        // The last segment, where slash is npos, runs to the end; "a//b" and "a/" fail on an empty
        // segment.
        if (!is_plain_name(path.substr(start, slash - start))) return false;
        if (slash == std::string_view::npos) return true;
        start = slash + 1;
    }
}

bool is_app_name(std::string_view name) {
    return is_plain_name(name) && name.front() != '.';
}

std::string escaped(std::string_view text) {
    std::string out;
    for (char c : text) {
        if (is_control(c)) {
            out += fmt::format("\\x{:02x}", static_cast<unsigned char>(c));
        } else {
            if (c == '\\') out += '\\';
            out += c;
        }
    }
    return out;
}

std::string quoted_name(std::string_view name) {
    std::string out = "\"";
    // Escaping comes first, so the backslash put before a quote is not doubled.
    for (char c : escaped(name)) {
        if (c == '"') out += '\\';
        out += c;
    }
    out += '"';
    return out;
}
