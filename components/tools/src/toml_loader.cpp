#include "tools/toml_loader.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstring>
#include <sstream>
#include <vector>

#include <fmt/format.h>

namespace tools {
namespace {

// The index just past the string that starts at i with the quote q (" or '), multi-line or not. An
// unterminated string runs to the end of its line (or of the text); the parser reports it.
std::size_t skip_string(std::string_view text, std::size_t i, char q) {
    const std::string_view triple(q == '"' ? "\"\"\"" : "'''");
    const bool escapes = q == '"';
    if (text.substr(i, 3) == triple) {
        std::size_t j = i + 3;
        while (j < text.size()) {
            if (escapes && text[j] == '\\') {
                j += 2;
            } else if (text.substr(j, 3) == triple) {
                j += 3;
                // Up to two more quotes belong to the string.
                for (int extra = 0; extra < 2 && j < text.size() && text[j] == q; ++extra) ++j;
                return j;
            } else {
                ++j;
            }
        }
        return text.size();
    }
    std::size_t j = i + 1;
    while (j < text.size() && text[j] != '\n') {
        if (escapes && text[j] == '\\') {
            j += 2;
        } else if (text[j] == q) {
            return j + 1;
        } else {
            ++j;
        }
    }
    return std::min(j, text.size());
}

TomlError refusal(std::string description) {
    return TomlError{std::move(description), 0};
}

constexpr auto write_flags =
    toml::toml_formatter::default_flags &
    ~(toml::format_flags::allow_literal_strings | toml::format_flags::allow_multi_line_strings);

std::string formatted(const toml::node& node) {
    std::ostringstream text;
    text << toml::toml_formatter{node, write_flags};
    return text.str();
}

// The library writes a key that holds a ', a tab or a line break bare, as it stands (a'b = 1), which no
// reader takes back.
bool is_mangled_key(const toml::key& key) {
    return key.str().find_first_of("'\t\n") != std::string_view::npos;
}

bool has_mangled_key(const toml::node& node) {
    if (const auto* table = node.as_table()) {
        return std::any_of(table->begin(), table->end(), [](const auto& entry) {
            return is_mangled_key(entry.first) || has_mangled_key(entry.second);
        });
    }
    if (const auto* array = node.as_array())
        return std::any_of(array->begin(), array->end(),
                           [](const auto& child) { return has_mangled_key(child); });
    return false;
}

// Renames every such key to prefix + its number in keys + "_", noting it in keys.
void stand_in_mangled_keys(toml::node& node, const std::string& prefix, std::vector<std::string>& keys) {
    if (auto* array = node.as_array()) {
        for (auto& child : *array) stand_in_mangled_keys(child, prefix, keys);
        return;
    }
    auto* table = node.as_table();
    if (table == nullptr) return;
    std::vector<std::string> renamed;
    for (auto&& [key, child] : *table) {
        stand_in_mangled_keys(child, prefix, keys);
        if (is_mangled_key(key)) renamed.emplace_back(key.str());
    }
    for (auto& key : renamed) {
        const auto found = table->find(key);
        const std::string stand_in = fmt::format("{}{}_", prefix, keys.size());
        found->second.visit([&](auto& child) { table->insert_or_assign(stand_in, std::move(child)); });
        table->erase(key);
        keys.push_back(std::move(key));
    }
}

}  // namespace

std::optional<std::string> toml_bounds_error(std::string_view text) {
    if (text.size() > toml_max_bytes) return fmt::format("larger than {} bytes", toml_max_bytes);
    // The depth at any point: open arrays and inline tables, the key parts that led into each of them,
    // and the dots of the key or value being read.
    std::vector<int> outer_keys;
    int outer = 0;
    int key_dots = 0;
    int dots = 0;
    std::size_t i = 0;
    while (i < text.size()) {
        const char c = text[i];
        if (c == '"' || c == '\'') {
            i = skip_string(text, i, c);
            continue;
        }
        if (c == '#') {
            while (i < text.size() && text[i] != '\n') ++i;
            continue;
        }
        switch (c) {
            case '.':
                ++dots;
                break;
            case '=':
                key_dots = dots;
                dots = 0;
                break;
            case '[':
            case '{':
                outer_keys.push_back(key_dots);
                outer += key_dots;
                key_dots = 0;
                dots = 0;
                break;
            case ']':
            case '}':
                if (!outer_keys.empty()) {
                    outer -= outer_keys.back();
                    outer_keys.pop_back();
                }
                key_dots = 0;
                dots = 0;
                break;
            case ',':
            case '\n':
                key_dots = 0;
                dots = 0;
                break;
            default:
                break;
        }
        const auto depth = static_cast<int>(outer_keys.size()) + outer + key_dots + dots;
        if (depth > toml_max_depth) return fmt::format("nested deeper than {} levels", toml_max_depth);
        ++i;
    }
    return std::nullopt;
}

TomlResult parse_toml_text(std::string_view text, std::string_view source) {
    if (auto refused = toml_bounds_error(text)) return std::unexpected(refusal(std::move(*refused)));
    try {
        return toml::parse(text, source);
    } catch (const toml::parse_error& e) {
        return std::unexpected(TomlError{std::string(e.description()), e.source().begin.line});
    } catch (const std::exception& e) {
        return std::unexpected(refusal(e.what()));
    }
}

std::string toml_text(const toml::table& table) {
    std::string text = formatted(table);
    if (!has_mangled_key(table)) return text;
    // Such keys go out under bare stand-ins, which are then replaced by the keys in quotes.
    std::string prefix = "stand_in_key_";
    while (text.find(prefix) != std::string::npos) prefix += "x";
    toml::table copy = table;
    std::vector<std::string> keys;
    stand_in_mangled_keys(copy, prefix, keys);
    text = formatted(copy);
    // With its closing underscore, the stand-in for key 1 is no part of the one for key 10.
    for (std::size_t n = 0; n < keys.size(); ++n) {
        const std::string stand_in = fmt::format("{}{}_", prefix, n);
        const std::string quoted = formatted(toml::value<std::string>(keys[n]));
        for (auto at = text.find(stand_in); at != std::string::npos;
             at = text.find(stand_in, at + quoted.size()))
            text.replace(at, stand_in.size(), quoted);
    }
    return text;
}

TomlResult load_toml_fd(int fd, std::string_view source) {
    struct stat info {};
    if (::fstat(fd, &info) != 0) return std::unexpected(refusal(std::strerror(errno)));
    if (!S_ISREG(info.st_mode)) return std::unexpected(refusal("not a regular file"));
    if (static_cast<std::uintmax_t>(info.st_size) > toml_max_bytes)
        return std::unexpected(refusal(fmt::format("larger than {} bytes", toml_max_bytes)));
    // Read to the end rather than to the size seen, with one byte more than allowed telling a file
    // that grew meanwhile.
    std::string text;
    char chunk[8192];
    while (text.size() <= toml_max_bytes) {
        const ssize_t n = ::read(fd, chunk, std::min(sizeof chunk, toml_max_bytes + 1 - text.size()));
        if (n == 0) break;
        if (n < 0) {
            if (errno == EINTR) continue;
            return std::unexpected(refusal(std::strerror(errno)));
        }
        text.append(chunk, static_cast<std::size_t>(n));
    }
    return parse_toml_text(text, source);
}

TomlResult load_toml_file(const std::string& path) {
    // Non-blocking, so that opening a FIFO does not wait for a writer.
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
    if (fd < 0) return std::unexpected(refusal(std::strerror(errno)));
    TomlResult result = load_toml_fd(fd, path);
    ::close(fd);
    return result;
}

}  // namespace tools
