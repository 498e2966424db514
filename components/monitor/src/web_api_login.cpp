#include "monitor/web_api_login.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <optional>
#include <string_view>

#include "tools/location_prefix.h"
#include "tools/safe_write.h"
#include "tools/toml_loader.h"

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

// Whether only the file's owner may use it, once a file that other users may read or write has been
// closed to them (when it is ours).
bool owner_only(int fd, const std::string& path, const std::shared_ptr<spdlog::logger>& log) {
    struct stat st {};
    if (fstat(fd, &st) != 0) return false;
    if ((st.st_mode & (S_IRWXG | S_IRWXO)) == 0) return true;
    if (st.st_uid != geteuid() || fchmod(fd, 0600) != 0) {
        if (log) log->warn("{} {} is open to other users; sending no credentials", function_prefix(), path);
        return false;
    }
    if (log) log->warn("{} {} was open to other users; made it 0600", function_prefix(), path);
    return true;
}

// The file's table, provided that only its owner may use it. Nothing (with a warning that never quotes
// the file, which holds a password) when it cannot be read.
std::optional<toml::table> read_private(const std::string& path, const std::shared_ptr<spdlog::logger>& log) {
    const int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
    if (fd < 0) {
        if (log) log->warn("{} cannot open {}; sending no credentials", function_prefix(), path);
        return std::nullopt;
    }
    std::optional<toml::table> table;
    if (owner_only(fd, path, log)) {
        auto loaded = tools::load_toml_fd(fd, path);
        if (loaded) {
            table = std::move(*loaded);
        } else if (log && loaded.error().line > 0) {
            // The parser's description may quote the file.
            log->warn("{} cannot read {} (line {}); sending no credentials", function_prefix(), path,
                      loaded.error().line);
        } else if (log) {
            log->warn("{} cannot read {}: {}; sending no credentials", function_prefix(), path,
                      loaded.error().description);
        }
    }
    close(fd);
    return table;
}

}  // namespace

WebApiLogin load_web_api_login(const std::string& path, const std::shared_ptr<spdlog::logger>& log) {
    std::error_code error;
    if (!std::filesystem::exists(path, error) && !error) {
        create_empty(path, log);
        return {};
    }
    const auto table = read_private(path, log);
    if (!table) return {};
    WebApiLogin login;
    login.user = text_of(*table, "web_api_user", path, log);
    login.password = text_of(*table, "web_api_password", path, log);
    if (log) {
        log->debug("{} web-service login from {}: {}", function_prefix(), path,
                   login.user.empty() ? "no user, sending no credentials" : "user set");
    }
    return login;
}
