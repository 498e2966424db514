#pragma once

#include <spdlog/logger.h>

#include <memory>
#include <string>

// The login that lumeno sends to the web service's local API. It is never logged, and it lives in a file
// of its own that only root can read:
//     web_api_user = "..."
//     web_api_password = "..."
struct WebApiLogin {
    std::string user;  // empty: no credentials are sent
    std::string password;
};

// Where the login is kept.
inline constexpr const char* web_api_login_file = "/etc/kvm/lumeno_web.toml";

// Reads the login file at path. A missing file is created (mode 0600) with empty values. A file that other
// users may read or write is made 0600 when it is ours, with a warning, and refused otherwise. A file that
// cannot be used or parsed, or a value that is not a text, gives an empty login and a warning that quotes
// none of the file.
WebApiLogin load_web_api_login(const std::string& path, const std::shared_ptr<spdlog::logger>& log);
