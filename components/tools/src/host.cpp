/*
 * Gives the machine's host name and its ".local" form, the latter only when it resolves to an IPv4
 * address. A lookup can block, so MdnsNameCache::get hands it to a runner and returns the last
 * known answer meanwhile. That answer is empty before the first success and again after a lookup
 * that fails.
 */
#include "tools/host.h"

#include <arpa/inet.h>
#include <netdb.h>
#include <unistd.h>

#include <system_error>
#include <thread>
#include <utility>

std::string hostname() {
    char name[256] = {};
    // The last byte stays out of the call's reach, so a truncated name still ends in a zero.
    if (gethostname(name, sizeof name - 1) != 0) return {};
    return name;
}

std::string mdns_hostname() {
    static tools::MdnsNameCache cache(hostname, tools::resolves_to_ipv4, tools::steady_clock(),
                                      std::chrono::seconds(30), [](std::function<void()> job) {
                                          try {
                                              std::thread(std::move(job)).detach();
                                              return true;
                                          } catch (const std::system_error&) {
                                              return false;
                                          }
                                      });
    return cache.get();
}

namespace tools {

bool resolves_to_ipv4(const std::string& name) {
    addrinfo hints{};
    hints.ai_family = AF_INET;
    hints.ai_socktype = SOCK_STREAM;
    addrinfo* found = nullptr;
    if (getaddrinfo(name.c_str(), nullptr, &hints, &found) != 0 || found == nullptr) return false;
    char text[INET_ADDRSTRLEN] = {};
    auto* address = reinterpret_cast<sockaddr_in*>(found->ai_addr);
    bool printable = inet_ntop(AF_INET, &address->sin_addr, text, sizeof text) != nullptr;
    freeaddrinfo(found);
    return printable;
}

MdnsNameCache::MdnsNameCache(HostName host, Resolves resolves, MonotonicClock clock,
                             std::chrono::seconds keep, Runner run)
    : host_(std::move(host)),
      resolves_(std::move(resolves)),
      clock_(std::move(clock)),
      keep_(keep),
      run_(std::move(run)) {}

std::string MdnsNameCache::get() {
    auto now = clock_();
    std::optional<std::chrono::steady_clock::time_point> before;
    {
        std::lock_guard guard(state_->lock);
        // One lookup runs at a time, and the interval counts from its start: with 30 seconds kept,
        // a start at 100 s serves calls until 130 s.
        if (state_->resolving || (state_->started && now - *state_->started < keep_)) return state_->answer;
        state_->resolving = true;
        before = std::exchange(state_->started, now);
    }
    // Called without the lock, which the job takes itself; a runner may therefore run the job
    // inline, and this call then returns the fresh answer.
    bool started = run_([state = state_, host = host_, resolves = resolves_] {
        std::string name = host();
        if (!name.empty()) name += ".local";
        bool found = !name.empty() && resolves(name);
        std::lock_guard guard(state->lock);
        state->answer = found ? name : std::string();
        state->resolving = false;
    });
    std::lock_guard guard(state_->lock);
    if (!started) {
        state_->resolving = false;
        // Puts the earlier start time back, so that the next call may try again at once.
        state_->started = before;
    }
    return state_->answer;
}

}  // namespace tools
