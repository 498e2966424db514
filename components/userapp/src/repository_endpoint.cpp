/*
 * Works out which host and CA bundle the downloads use, starting from the built-in defaults and
 * replacing what the settings file names. Without the file the defaults stand; a file that fails
 * to parse gives an error instead.
 */
#include "userapp/repository_endpoint.h"

#include <filesystem>

#include <fmt/format.h>

#include "tools/fixed_path.h"
#include "tools/location_prefix.h"
#include "tools/toml_loader.h"

namespace {

void take_text(const toml::table& table, std::string_view key, std::string& value, const std::string& path,
               const std::shared_ptr<spdlog::logger>& log) {
    // The key is a dotted path: "repository.host" finds host inside the table repository. An
    // absent key leaves value as the caller set it.
    const toml::node* node = table.at_path(key).node();
    if (node == nullptr) return;
    if (const auto* text = node->as_string()) {
        value = text->get();
    } else if (log) {
        log->warn("{} {}: {} is not a text; keeping {}", function_prefix(), path, key, value);
    }
}

}  // namespace

std::expected<RepositoryEndpoint, std::string> RepositoryEndpoint::read(
    const std::shared_ptr<spdlog::logger>& log) {
    RepositoryEndpoint endpoint;
    std::string path = tools::fixed_path(settings_file);
    std::error_code error;
    if (!std::filesystem::exists(path, error)) return endpoint;
    auto loaded = tools::load_toml_file(path);
    if (!loaded) {
        std::string why = fmt::format("cannot read {} (line {}): {}", path, loaded.error().line,
                                      loaded.error().description);
        if (log) log->error("{} {}", function_prefix(), why);
        return std::unexpected(std::move(why));
    }
    take_text(*loaded, "repository.host", endpoint.host, path, log);
    take_text(*loaded, "repository.ca_file", endpoint.ca_file, path, log);
    return endpoint;
}

RepositoryEndpoint RepositoryEndpoint::load(const std::shared_ptr<spdlog::logger>& log) {
    // The reason for a failure is dropped here, since read has already logged it when given a
    // logger.
    return read(log).value_or(RepositoryEndpoint{});
}
