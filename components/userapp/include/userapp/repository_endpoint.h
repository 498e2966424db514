#pragma once

#include <memory>
#include <string>

#include <spdlog/logger.h>

// Where repository files are fetched from: the raw-file endpoint's host (optionally with ":port") and the CA
// bundle its certificate is checked against.
struct RepositoryEndpoint {
    static constexpr const char* settings_file = "/etc/kvm/userapp.toml";

    std::string host = "raw.githubusercontent.com";
    std::string ca_file = "/etc/ssl/certs/ca-certificates.crt";

    // The defaults, overridden by "repository.host" and "repository.ca_file" of the optional settings file.
    // A file that cannot be read, or a value that is not a text, leaves the default with a warning.
    static RepositoryEndpoint load(const std::shared_ptr<spdlog::logger>& log);
};
