#pragma once

#include <chrono>
#include <cstdint>
#include <expected>
#include <memory>
#include <string>
#include <string_view>

#include "tools/logger.h"
#include "userapp/repository_endpoint.h"

// Fetches single files of one repository branch over HTTPS from a raw-file endpoint, which serves them at
// /{owner}/{repository}/{branch}/{path}. Used by one thread at a time; it holds no lock.
class GitHubDownloader {
  public:
    void set(std::shared_ptr<ILogger> logger, std::string_view owner, std::string_view repo,
             std::string_view branch);
    // An endpoint that could not be read (its reason) makes every download fail unstarted.
    void set_endpoint(std::expected<RepositoryEndpoint, std::string> endpoint);

    // Downloads the repository file at path into local_path, creating its parent directories. timeout
    // bounds the connection and the whole transfer; a body of more than max_bytes fails it. Answers true
    // only for a completed transfer with a 2xx status that was written in full; the file is then replaced
    // in one step. On any failure local_path is left as it was and nothing else stays behind (one warning
    // line says why).
    bool download_file(std::string_view path, std::string_view local_path, std::chrono::milliseconds timeout,
                       std::uint64_t max_bytes);

    // The URL of a repository file: each segment of every part percent-encoded, "/" kept between them. Only
    // with an endpoint.
    std::string url_of(std::string_view path) const;

  private:
    std::string owner_;
    std::string repo_;
    std::string branch_;
    std::shared_ptr<ILogger> logger_;
    std::expected<RepositoryEndpoint, std::string> endpoint_ = RepositoryEndpoint{};
};
