#pragma once

#include <chrono>
#include <cstddef>
#include <expected>
#include <string>
#include <string_view>

#include "monitor/web_api_login.h"

// Client of the appliance's own web service, whose local HTTPS API publishes the stream status. The service
// has a self-signed certificate on loopback, so neither the certificate nor the host name is verified.
class WebApiClient {
  public:
    // Bounds the whole request, connection included, so a stalled service holds the caller no longer.
    static constexpr std::chrono::milliseconds timeout{800};
    // A longer reply is refused.
    static constexpr std::size_t max_reply_size = 256 * 1024;

    explicit WebApiClient(WebApiLogin login);

    // GET of https://127.0.0.1/api/<endpoint>, following redirects (HTTPS only). Answers the reply body
    // whatever the HTTP status, or "curl init failed" or "curl failed" (also for a time-out or a reply that
    // is too long).
    std::expected<std::string, std::string> fetch_api(std::string_view endpoint) const;

  private:
    WebApiLogin login_;
};
