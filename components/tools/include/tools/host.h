#pragma once

#include <chrono>
#include <functional>
#include <mutex>
#include <optional>
#include <string>

#include "tools/clock.h"

// The system host name, or empty when it cannot be read.
std::string hostname();

// The host's mDNS name, host name + ".local", when that name resolves to an IPv4 address; else empty.
// The answer is kept for 30 s, as resolving may block for seconds and the UI asks every second.
std::string mdns_hostname();

namespace tools {

// The cache behind mdns_hostname, with its sources open to tests.
class MdnsNameCache {
  public:
    using HostName = std::function<std::string()>;
    using Resolves = std::function<bool(const std::string& name)>;

    MdnsNameCache(HostName host, Resolves resolves, MonotonicClock clock, std::chrono::seconds keep);
    std::string get();

  private:
    HostName host_;
    Resolves resolves_;
    MonotonicClock clock_;
    std::chrono::seconds keep_;
    std::mutex lock_;
    std::optional<std::chrono::steady_clock::time_point> taken_;
    std::string answer_;
};

// Whether the name resolves to an IPv4 address (getaddrinfo, AF_INET, stream sockets).
bool resolves_to_ipv4(const std::string& name);

}  // namespace tools
