/*
 * Makes sure a configuration file exists and looks up settings in it with built-in fallbacks. The
 * first start creates the file and writes config_defaults into it. Later starts only load it, so a
 * key missing from an existing file is answered from the defaults and is not written back.
 */
#include "vidaxo/config_file.h"

#include <fmt/format.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string_view>

#include "vidaxo/vin_config.h"

namespace vidaxo {

namespace fs = std::filesystem;

std::expected<void, std::string> open_config_file(const std::string& path) {
    std::error_code ec;
    auto type = fs::status(path, ec).type();
    if (type != fs::file_type::not_found && type != fs::file_type::none) {
        VinConfig::load(path);
        return {};
    }
    auto directory = fs::path(path).parent_path();
    // Creates only the last directory level, so its parent must exist. A directory that is already
    // there gives no error.
    fs::create_directory(directory, ec);
    if (ec) return std::unexpected(fmt::format("Failed to create {}: {}", directory.string(), ec.message()));
    if (!std::ofstream(path)) {
        return std::unexpected(fmt::format("Failed to create {}: {}", path, std::strerror(errno)));
    }
    VinConfig::load(path);
    // VinConfig::set needs the table and path stored by load, and it rewrites the file for each
    // entry.
    for (const auto& [key, value] : config_defaults) {
        if (!VinConfig::set(key, value)) return std::unexpected(fmt::format("Failed to write {}", path));
    }
    return {};
}

std::string config_text(const char* key) {
    if (auto value = VinConfig::get_string(key)) return *value;
    auto entry = std::find_if(config_defaults.begin(), config_defaults.end(),
                              [key](const auto& pair) { return std::string_view(pair.first) == key; });
    return entry != config_defaults.end() ? entry->second : "";
}

}  // namespace vidaxo
