/*
 * Keeps one TOML file in memory and reads or changes its string settings by dotted key. load
 * stores the path and the parsed table, which get_string and set then work on, so it must run
 * first. Readers share the lock, while load and set take it alone. A change is written to the file
 * before it replaces the table in memory.
 */
#include "vidaxo/vin_config.h"

#include <toml++/toml.h>
#include <fstream>
#include <mutex>
#include <sstream>

#include "tools/toml_loader.h"

namespace vidaxo {

void VinConfig::load(const std::string& file) {
    std::unique_lock guard(lock);
    path = file;
    // Drops the previous table first, so a failed load leaves nothing of the old file to be read.
    table.reset();
    // An unusable file counts as an empty configuration: every setting takes its default.
    if (auto loaded = tools::load_toml_file(file)) table = std::move(*loaded);
}

std::optional<std::string> VinConfig::get_string(std::string_view key) {
    std::shared_lock guard(lock);
    const auto* root = std::any_cast<toml::table>(&table);
    if (root == nullptr) return std::nullopt;
    auto parts = split_key(key);
    if (parts.empty()) return std::nullopt;
    const toml::table* current = root;
    // Walks the tables up to the last part. For "log.level" it runs once, to reach the table
    // "log", and "level" is looked up below.
    for (size_t i = 0; i + 1 < parts.size(); ++i) {
        const toml::node* node = current->get(parts[i]);
        current = node != nullptr ? node->as_table() : nullptr;
        if (current == nullptr) return std::nullopt;
    }
    const toml::node* leaf = current->get(parts.back());
    // A value of another type, such as a number, counts as not set.
    if (leaf == nullptr || !leaf->is_string()) return std::nullopt;
    return leaf->as_string()->get();
}

bool VinConfig::set(std::string_view key, std::string_view value) {
    std::unique_lock guard(lock);
    const auto* root = std::any_cast<toml::table>(&table);
    if (root == nullptr) return false;
    auto parts = split_key(key);
    if (parts.empty()) return false;
    try {
        // Edits a copy, so a failure on the way leaves the table in memory as it was.
        toml::table edited = *root;
        toml::table* current = &edited;
        for (size_t i = 0; i + 1 < parts.size(); ++i) {
            if (!current->contains(parts[i])) current->insert(parts[i], toml::table{});
            current = current->get(parts[i])->as_table();
            // A plain value stands where a table is needed, for example "log" set to a text when
            // "log.level" is to be written.
            if (current == nullptr) return false;
        }
        current->insert_or_assign(parts.back(), std::string(value));

        std::ofstream out(path, std::ios::out | std::ios::trunc);
        out << edited;
        // Closing flushes the buffer, so a late write error shows in the check below.
        out.close();
        // A file that could not be written leaves the cache as the file is.
        if (!out) return false;
        table = std::move(edited);
        return true;
    } catch (const std::exception&) {
        return false;
    }
}

std::vector<std::string> VinConfig::split_key(std::string_view key) {
    std::vector<std::string> parts;
    std::istringstream in{std::string(key)};
    // An empty key gives no parts, which both callers refuse; "a..b" gives an empty middle part.
    for (std::string part; std::getline(in, part, '.');) parts.push_back(part);
    return parts;
}

}  // namespace vidaxo
