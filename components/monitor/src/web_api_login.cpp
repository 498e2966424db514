#include "monitor/web_api_login.h"

#include <filesystem>
#include <string_view>

#include <toml++/toml.h>

#include "tools/location_prefix.h"
#include "tools/safe_write.h"

namespace {

constexpr std::string_view empty_login =
    "# The login of the local web service's API. Readable by root only; an empty user sends none.\n"
    "web_api_user = \"\"\n"
    "web_api_password = \"\"\n";

void create_empty(const std::string& path, const std::shared_ptr<spdlog::logger>& log) {
    std::error_code error;
    auto dir = std::filesystem::path(path).parent_path();
    if (!dir.empty()) std::filesystem::create_directories(dir, error);
    if (tools::safe_write_atomic(path.c_str(), empty_login.data(), empty_login.size(), 0600) != 0) {
        if (log) log->warn("{} cannot create {}; sending no credentials", function_prefix(), path);
        return;
    }
    if (log) log->info("{} created {} with an empty login", function_prefix(), path);
}

// The text under key; empty when it is missing or not a text.
std::string text_of(const toml::table& table, std::string_view key, const std::string& path,
                    const std::shared_ptr<spdlog::logger>& log) {
    const toml::node* node = table.get(key);
    if (node == nullptr) return {};
    if (const auto* text = node->as_string()) return text->get();
    if (log) log->warn("{} {}: {} is not a text; ignoring it", function_prefix(), path, key);
    return {};
}

}  // namespace

WebApiLogin load_web_api_login(const std::string& path, const std::shared_ptr<spdlog::logger>& log) {
    std::error_code error;
    if (!std::filesystem::exists(path, error) && !error) {
        create_empty(path, log);
        return {};
    }
    toml::table table;
    try {
        table = toml::parse_file(path);
    } catch (const toml::parse_error& e) {
        // The parser's description may quote the file, and the file holds a password.
        if (log) {
            log->warn("{} cannot read {} (line {}); sending no credentials", function_prefix(), path,
                      e.source().begin.line);
        }
        return {};
    }
    WebApiLogin login;
    login.user = text_of(table, "web_api_user", path, log);
    login.password = text_of(table, "web_api_password", path, log);
    if (log) {
        log->debug("{} web-service login from {}: {}", function_prefix(), path,
                   login.user.empty() ? "no user, sending no credentials" : "user set");
    }
    return login;
}
