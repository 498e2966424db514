#pragma once

#include <chrono>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>

#include "tools/clock.h"

// The system host name, or empty when it cannot be read.
std::string hostname();

// The host's mDNS name, host name + ".local", when that name resolves to an IPv4 address; else empty.
// Resolving may block for seconds and the UI asks every second, so this answers at once the name found
// last (empty before the first answer) and resolves again off the calling thread every 30 s.
std::string mdns_hostname();

namespace tools {

// The cache behind mdns_hostname, with its sources open to tests.
class MdnsNameCache {
  public:
    using HostName = std::function<std::string()>;
    using Resolves = std::function<bool(const std::string& name)>;
    // Runs the job off the calling thread; false when it could not be started.
    using Runner = std::function<bool(std::function<void()> job)>;

    MdnsNameCache(HostName host, Resolves resolves, MonotonicClock clock, std::chrono::seconds keep,
                  Runner run);
    // The answer of the last resolution; starts the next one when that began keep ago or more and none
    // is under way. The resolution outlives the cache if it must.
    std::string get();

  private:
    struct State {
        std::mutex lock;
        std::optional<std::chrono::steady_clock::time_point> started;
        bool resolving = false;
        std::string answer;
    };

    HostName host_;
    Resolves resolves_;
    MonotonicClock clock_;
    std::chrono::seconds keep_;
    Runner run_;
    std::shared_ptr<State> state_ = std::make_shared<State>();
};

// Whether the name resolves to an IPv4 address (getaddrinfo, AF_INET, stream sockets).
bool resolves_to_ipv4(const std::string& name);

}  // namespace tools
