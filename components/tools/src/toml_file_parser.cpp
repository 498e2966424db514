/*
 * Keeps one parsed TOML file in memory for the whole process and gives typed access to it by
 * dotted keys. set_path loads the file and has to come first. get walks the cached tree under a
 * shared lock, while set and set_all go through set_values, which edits a copy, writes it to disk
 * and then makes it the cache. Changes made to the file by others are not seen until the next
 * set_path, and a write before that replaces them.
 */
#include "tools/toml_file_parser.h"

#include <spdlog/spdlog.h>

#include <toml++/toml.h>
#include <any>
#include <cmath>
#include <limits>
#include <mutex>
#include <shared_mutex>
#include <source_location>
#include <sstream>
#include <vector>

#include "tools/location_prefix.h"
#include "tools/safe_write.h"
#include "tools/toml_loader.h"

namespace tools {
namespace {

struct ParserState {
    std::shared_mutex lock;
    std::string path;
    // Holds a toml::table after a successful load and nothing otherwise; while it is empty, get
    // and set_values log an error and fail.
    std::any cache;
};

ParserState& state() {
    static ParserState parser;
    return parser;
}

// Built during static initialisation, before any thread but main exists.
[[maybe_unused]] const ParserState& constructed = state();

// Split like a '.'-delimited line reader: "" gives no part, a trailing '.' adds none, ".." an empty one.
std::vector<std::string> key_parts(const std::string& key) {
    std::vector<std::string> parts;
    std::istringstream in(key);
    for (std::string part; std::getline(in, part, '.');) parts.push_back(part);
    return parts;
}

bool fits_int(long double value) {
    return value >= std::numeric_limits<int>::min() && value <= std::numeric_limits<int>::max();
}

// Each specialisation decides which TOML types serve for T; a value that does not fit gives
// nullopt.
template <class T>
std::optional<T> convert(const toml::node& node);

template <>
std::optional<std::string> convert(const toml::node& node) {
    if (auto* text = node.as_string()) return text->get();
    return std::nullopt;
}

template <>
std::optional<bool> convert(const toml::node& node) {
    if (auto* flag = node.as_boolean()) return flag->get();
    // An integer serves as a flag too: 0 is false, other numbers are true.
    if (auto* number = node.as_integer()) return number->get() != 0;
    return std::nullopt;
}

template <>
std::optional<int> convert(const toml::node& node) {
    if (auto* number = node.as_integer()) {
        int64_t value = number->get();
        // 2147483648 gives no value instead of wrapping to a negative one.
        if (!fits_int(static_cast<long double>(value))) return std::nullopt;
        return static_cast<int>(value);
    }
    if (auto* flag = node.as_boolean()) return flag->get() ? 1 : 0;
    if (auto* real = node.as_floating_point()) {
        double value = real->get();
        // 3.0 converts to 3, while 3.5, nan and 1e10 give no value; the range check must come
        // before the cast, which is undefined for numbers outside int.
        if (!std::isfinite(value) || std::trunc(value) != value || !fits_int(value)) return std::nullopt;
        return static_cast<int>(value);
    }
    return std::nullopt;
}

template <class T>
auto toml_value(const T& value) {
    if constexpr (std::is_same_v<T, int>) {
        return static_cast<int64_t>(value);
    } else {
        return value;
    }
}

// Sets every key in one rewrite of the file; its lines carry the prefix of the caller, set or set_all.
bool set_values(const std::vector<std::pair<std::string, TomlFileParser::Value>>& values,
                const std::source_location& caller) {
    auto prefix = [&caller] { return location_prefix(false, true, &caller); };
    auto& parser = state();
    std::unique_lock guard(parser.lock);
    try {
        // Given a pointer, any_cast returns null instead of throwing when the cache holds no
        // table.
        const auto* root = std::any_cast<toml::table>(&parser.cache);
        if (root == nullptr) {
            spdlog::error("{} cache expiration", prefix());
            return false;
        }
        // Edits go to a copy, so a bad key or a failed write leaves the cache as it was, and the
        // keys are set together or not at all.
        toml::table copy = *root;
        for (const auto& [key, value] : values) {
            auto parts = key_parts(key);
            // An empty key has no parts, and parts.back() below needs at least one.
            if (parts.empty()) return false;
            toml::table* table = &copy;
            // Walks all parts but the last and creates the tables that are missing: for "a.b.c"
            // with only [a] present, b is added to a, and c is then set in b.
            for (size_t i = 0; i + 1 < parts.size(); ++i) {
                auto* member = table->get(parts[i]);
                if (member == nullptr) member = &table->insert(parts[i], toml::table{}).first->second;
                table = member->as_table();
                // A plain value stands in the way, such as a = 1 for the key "a.b"; it is not
                // overwritten.
                if (table == nullptr) return false;
            }
            std::visit([&](const auto& given) { table->insert_or_assign(parts.back(), toml_value(given)); },
                       value);
        }

        auto serialised = toml_text(copy);
        // Written with the exclusive lock held, so that a second writer starts from this result
        // and does not lose its keys.
        if (safe_write_atomic(parser.path.c_str(), serialised.data(), serialised.size()) != 0) {
            spdlog::error("{} write {} failed", prefix(), parser.path);
            return false;
        }
        // Replaced only after the write has succeeded, so that get does not return values the file
        // never received.
        parser.cache = std::move(copy);
        return true;
    } catch (const std::exception& e) {
        spdlog::error("{} exception: {}", prefix(), e.what());
        return false;
    }
}

}  // namespace

void TomlFileParser::set_path(std::string_view path) {
    // This is spdlog's global level, which DefaultLogger2::init also takes as the lower bound for
    // its loggers.
    spdlog::set_level(spdlog::level::debug);
    auto& parser = state();
    std::unique_lock guard(parser.lock);
    parser.path = std::string(path);
    if (auto loaded = load_toml_file(parser.path)) {
        parser.cache = std::move(*loaded);
        spdlog::debug("{} load cache from {} finish", function_prefix(), parser.path);
    } else {
        // The old content goes as well, so that values of an earlier file are not served under the
        // new path.
        parser.cache.reset();
        spdlog::error("{} load cache from {} failed", function_prefix(), parser.path);
        spdlog::error("{} {}", function_prefix(), loaded.error().description);
    }
}

template <class T>
std::optional<T> TomlFileParser::get(const std::string& key) {
    auto& parser = state();
    // Held until the conversion is done, because node points into the cache.
    std::shared_lock guard(parser.lock);
    try {
        const auto* root = std::any_cast<toml::table>(&parser.cache);
        if (root == nullptr) {
            spdlog::error("{} cache expiration", function_prefix());
            return std::nullopt;
        }
        const toml::node* node = root;
        for (const auto& part : key_parts(key)) {
            const auto* table = node->as_table();
            // A plain value or an array met before the last part counts as a missing key.
            node = table != nullptr ? table->get(part) : nullptr;
            if (node == nullptr) {
                spdlog::debug("{} invalid path: {}", function_prefix(), key);
                return std::nullopt;
            }
        }
        // A key that exists with an unsuitable type gives nullopt without a log line. The empty
        // key arrives here with the root table, which converts to none of the types.
        return convert<T>(*node);
    } catch (const std::exception& e) {
        spdlog::error("{} exception: {}", function_prefix(), e.what());
        return std::nullopt;
    }
}

template <class T>
bool TomlFileParser::set(const std::string& key, const T& value) {
    return set_values({{key, value}}, std::source_location::current());
}

bool TomlFileParser::set_all(const std::vector<std::pair<std::string, Value>>& values) {
    return set_values(values, std::source_location::current());
}

// The template bodies are in this source file, so callers can link only to the types listed here;
// a new one for get also needs its own convert.
template std::optional<std::string> TomlFileParser::get<std::string>(const std::string&);
template std::optional<bool> TomlFileParser::get<bool>(const std::string&);
template std::optional<int> TomlFileParser::get<int>(const std::string&);
template bool TomlFileParser::set<std::string>(const std::string&, const std::string&);
template bool TomlFileParser::set<bool>(const std::string&, const bool&);
template bool TomlFileParser::set<int>(const std::string&, const int&);

}  // namespace tools
