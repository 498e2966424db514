#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <variant>
#include <vector>

namespace tools {

// The program's TOML configuration file, parsed once into a cache that every get reads and every set
// rewrites, together with the whole file (atomically). Keys are dotted paths ("backlight.pwm.chip").
// get and set take std::string, bool and int. Process-wide; safe from any thread.
class TomlFileParser {
  public:
    // Loads the file; a file that is missing, unreadable or not TOML leaves the cache empty, and then every
    // get answers nothing and every set false.
    static void set_path(std::string_view path);

    // The value, converted: a string only from a TOML string; a bool from a boolean or an integer
    // (non-zero is true); an int from an integer that fits, a boolean (0 or 1) or a finite integral float
    // that fits. Nothing for a missing key or any other node.
    template <class T>
    static std::optional<T> get(const std::string& key);

    // Inserts or replaces the value, creating missing tables on the way, and rewrites the file. False when
    // a part of the key names something that is not a table or the file could not be written; the cache
    // and the file then stay as they were.
    template <class T>
    static bool set(const std::string& key, const T& value);

    using Value = std::variant<std::string, bool, int>;
    // Sets every key as set does, in one rewrite of the file: either all of them are saved or none is.
    static bool set_all(const std::vector<std::pair<std::string, Value>>& values);
};

extern template std::optional<std::string> TomlFileParser::get<std::string>(const std::string&);
extern template std::optional<bool> TomlFileParser::get<bool>(const std::string&);
extern template std::optional<int> TomlFileParser::get<int>(const std::string&);
extern template bool TomlFileParser::set<std::string>(const std::string&, const std::string&);
extern template bool TomlFileParser::set<bool>(const std::string&, const bool&);
extern template bool TomlFileParser::set<int>(const std::string&, const int&);

}  // namespace tools
