#include "userapp/repository_endpoint.h"

#include <filesystem>

#include <toml++/toml.h>

#include "tools/fixed_path.h"
#include "tools/location_prefix.h"

namespace {

void take_text(const toml::table& table, std::string_view key, std::string& value, const std::string& path,
               const std::shared_ptr<spdlog::logger>& log) {
    const toml::node* node = table.at_path(key).node();
    if (node == nullptr) return;
    if (const auto* text = node->as_string()) {
        value = text->get();
    } else if (log) {
        log->warn("{} {}: {} is not a text; keeping {}", function_prefix(), path, key, value);
    }
}

}  // namespace

RepositoryEndpoint RepositoryEndpoint::load(const std::shared_ptr<spdlog::logger>& log) {
    RepositoryEndpoint endpoint;
    std::string path = tools::fixed_path(settings_file);
    std::error_code error;
    if (!std::filesystem::exists(path, error)) return endpoint;
    try {
        toml::table table = toml::parse_file(path);
        take_text(table, "repository.host", endpoint.host, path, log);
        take_text(table, "repository.ca_file", endpoint.ca_file, path, log);
    } catch (const toml::parse_error& e) {
        if (log) {
            log->warn("{} cannot read {} (line {}): {}; using {}", function_prefix(), path,
                      e.source().begin.line, e.description(), endpoint.host);
        }
    }
    return endpoint;
}
