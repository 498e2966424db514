#pragma once

#include <expected>
#include <memory>
#include <string>

#include <spdlog/logger.h>

// Where repository files are fetched from: the raw-file endpoint's host (optionally with ":port") and the CA
// bundle its certificate is checked against.
struct RepositoryEndpoint {
    static constexpr const char* settings_file = "/etc/kvm/userapp.toml";

    std::string host = "raw.githubusercontent.com";
    std::string ca_file = "/etc/ssl/certs/ca-certificates.crt";

    // The defaults, overridden by "repository.host" and "repository.ca_file" of the settings file when it
    // exists. A file that exists but cannot be read is an error, logged and answered with its reason: the
    // defaults would fetch from another repository than the one set. A value that is not a text leaves the
    // default with a warning.
    static std::expected<RepositoryEndpoint, std::string> read(const std::shared_ptr<spdlog::logger>& log);
    // The endpoint to name to a person: read's, or the defaults when the settings cannot be read.
    static RepositoryEndpoint load(const std::shared_ptr<spdlog::logger>& log);
};
