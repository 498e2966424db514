#include "tools/host.h"

#include <arpa/inet.h>
#include <netdb.h>
#include <unistd.h>

std::string hostname() {
    char name[256] = {};
    if (gethostname(name, sizeof name - 1) != 0) return {};
    return name;
}

std::string mdns_hostname() {
    static tools::MdnsNameCache cache(hostname, tools::resolves_to_ipv4, tools::steady_clock(),
                                      std::chrono::seconds(30));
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
                             std::chrono::seconds keep)
    : host_(std::move(host)), resolves_(std::move(resolves)), clock_(std::move(clock)), keep_(keep) {}

std::string MdnsNameCache::get() {
    std::lock_guard guard(lock_);
    auto now = clock_();
    if (taken_ && now - *taken_ < keep_) return answer_;
    auto host = host_();
    answer_.clear();
    if (!host.empty()) {
        auto name = host + ".local";
        if (resolves_(name)) answer_ = name;
    }
    taken_ = now;
    return answer_;
}

}  // namespace tools
