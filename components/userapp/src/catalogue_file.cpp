/*
 * Turns a TOML catalogue into a map from app folder to metadata and file list. Each table is
 * checked by itself before it is added, so one bad app is dropped and the others stay. An
 * unreadable file or a missing "apps" array gives an empty map, which a caller cannot tell from a
 * catalogue without apps.
 */
#include "userapp/catalogue_file.h"

#include <algorithm>

#include "tools/location_prefix.h"
#include "tools/toml_loader.h"
#include "userapp/app_names.h"

namespace {

// A missing key and a value of another type both give an empty text.
std::string text_of(const toml::table& table, std::string_view key) {
    if (const auto* text = table.get_as<std::string>(key)) return text->get();
    return {};
}

// Integers are taken as flags too: 0 is false and any other number, such as 1, is true. A missing
// key or another type is false.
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
            // Elements that are not strings are dropped here, so the limit on files counts only
            // the names kept.
            if (const auto* name = file.as_string()) entry.files.push_back(name->get());
        }
    }
    return entry;
}

}  // namespace

std::unordered_map<std::string, CatalogueEntry> parse_catalogue_file(
    const std::string& path, const std::shared_ptr<spdlog::logger>& log) {
    std::unordered_map<std::string, CatalogueEntry> catalogue;
    auto loaded = tools::load_toml_file(path);
    if (!loaded) {
        log->debug("{} cannot read {}: {}", function_prefix(), path, loaded.error().description);
        return catalogue;
    }
    const toml::table& root = *loaded;
    const auto* apps = root.get_as<toml::array>("apps");
    if (apps == nullptr) return catalogue;
    for (const toml::node& element : *apps) {
        const auto* table = element.as_table();
        if (table == nullptr) continue;
        std::string folder = text_of(*table, "folder");
        // The first accepted table of a folder wins. A table skipped further down never enters the
        // map, so a later one with the same folder can still be taken.
        if (folder.empty() || catalogue.contains(folder)) continue;
        // A folder or file name that could leave its directory would let the catalogue write or remove
        // anything on the appliance.
        if (!is_app_name(folder)) {
            log->warn("{} skipping app with unsafe folder name {}", function_prefix(), quoted_name(folder));
            continue;
        }
        CatalogueEntry entry = entry_of(*table);
        if (entry.files.size() > UserAppManager::max_app_files) {
            log->warn("{} skipping app {}: more than {} files", function_prefix(), quoted_name(folder),
                      UserAppManager::max_app_files);
            continue;
        }
        auto unsafe = std::find_if_not(entry.files.begin(), entry.files.end(),
                                       [](const std::string& file) { return is_contained_path(file); });
        if (unsafe != entry.files.end()) {
            log->warn("{} skipping app {}: unsafe file name {}", function_prefix(), quoted_name(folder),
                      quoted_name(*unsafe));
            continue;
        }
        // Every app offered becomes a tile, built in one step of the UI thread.
        if (catalogue.size() == UserAppManager::max_offered_apps) {
            // Reached only when one more acceptable app follows a full map: the 501st logs this
            // and ends the loop, while a catalogue of exactly 500 stays silent.
            log->warn("{} offering only the first {} apps", function_prefix(),
                      UserAppManager::max_offered_apps);
            break;
        }
        // The folder is moved only here because the warnings above still need it.
        catalogue.emplace(std::move(folder), std::move(entry));
    }
    return catalogue;
}
