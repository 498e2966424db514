#include "userapp/catalogue_file.h"

#include <toml++/toml.h>

#include "tools/location_prefix.h"
#include "userapp/app_names.h"

namespace {

std::string text_of(const toml::table& table, std::string_view key) {
    if (const auto* text = table.get_as<std::string>(key)) return text->get();
    return {};
}

bool flag_of(const toml::table& table, std::string_view key) {
    const toml::node* node = table.get(key);
    if (node == nullptr) return false;
    if (const auto* value = node->as_boolean()) return value->get();
    if (const auto* number = node->as_integer()) return number->get() != 0;
    return false;
}

CatalogueEntry entry_of(const toml::table& table) {
    CatalogueEntry entry;
    entry.info.application_name = text_of(table, "application_name");
    entry.info.application_version = text_of(table, "application_version");
    entry.info.application_descriptions = text_of(table, "application_descriptions");
    entry.info.author_name = text_of(table, "author_name");
    entry.info.author_email = text_of(table, "author_email");
    entry.info.interaction_requires_user_input = flag_of(table, "interaction_requires_user_input");
    if (const auto* files = table.get_as<toml::array>("files")) {
        for (const toml::node& file : *files) {
            if (const auto* name = file.as_string()) entry.files.push_back(name->get());
        }
    }
    return entry;
}

}  // namespace

std::unordered_map<std::string, CatalogueEntry> parse_catalogue_file(
    const std::string& path, const std::shared_ptr<spdlog::logger>& log) {
    std::unordered_map<std::string, CatalogueEntry> catalogue;
    toml::table root;
    try {
        root = toml::parse_file(path);
    } catch (const toml::parse_error&) {
        return catalogue;
    }
    const auto* apps = root.get_as<toml::array>("apps");
    if (apps == nullptr) return catalogue;
    for (const toml::node& element : *apps) {
        const auto* table = element.as_table();
        if (table == nullptr) continue;
        std::string folder = text_of(*table, "folder");
        if (folder.empty() || catalogue.contains(folder)) continue;
        // A folder or file name that could leave its directory would let the catalogue write or remove
        // anything on the appliance.
        if (!is_plain_name(folder)) {
            log->warn("{} skipping app with unsafe folder name \"{}\"", function_prefix(), folder);
            continue;
        }
        CatalogueEntry entry = entry_of(*table);
        bool safe = true;
        for (const std::string& file : entry.files) {
            if (!is_contained_path(file)) {
                log->warn("{} skipping app {}: unsafe file name \"{}\"", function_prefix(), folder, file);
                safe = false;
                break;
            }
        }
        if (safe) catalogue.emplace(std::move(folder), std::move(entry));
    }
    return catalogue;
}
