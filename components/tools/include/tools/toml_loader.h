#pragma once

#include <cstddef>
#include <expected>
#include <optional>
#include <string>
#include <string_view>

#include <toml++/toml.h>

// The one way the system reads (and writes) a TOML file. The parser recurses once per part of a dotted key
// and per nested array or table, so a hostile file (a catalogue, an app's "app.toml") could overflow the
// stack; the text is bounded and scanned before the parser sees it.
namespace tools {

// A file larger than this is refused unread.
inline constexpr std::size_t toml_max_bytes = 1024 * 1024;
// Key parts plus open arrays and inline tables at any point of the file.
inline constexpr int toml_max_depth = 32;

struct TomlError {
    // What is wrong. From the parser it may quote the file: not for files that hold secrets.
    std::string description;
    // The line of a parse error; 0 for a file refused before parsing.
    std::size_t line = 0;
};

using TomlResult = std::expected<toml::table, TomlError>;

// Why text is refused (too large, nested too deep), or nothing when the parser may see it. Strings and
// comments are skipped, so dots and brackets in them count for nothing.
std::optional<std::string> toml_bounds_error(std::string_view text);

// Parses text that passed toml_bounds_error; source names it in errors.
TomlResult parse_toml_text(std::string_view text, std::string_view source);

// The text of a table as the system writes its files. Strings are always written as basic strings with
// escapes: the library's literal and multi-line forms break a string that holds their own quotes. Keys
// that hold a ', a tab or a line break are written in quotes too, where the library writes them bare.
std::string toml_text(const toml::table& table);

// Reads and parses a regular file. Anything else (a FIFO, a device, a folder) is refused without
// waiting on it, as is a file over toml_max_bytes.
TomlResult load_toml_file(const std::string& path);

// The same for a file already open (the caller may have checked who owns it); fd stays open.
TomlResult load_toml_fd(int fd, std::string_view source);

}  // namespace tools
