/*
 * Copies the system's interface list into values that stay valid after the list is freed.
 * getifaddrs gives an entry per address, so one interface can appear several times.
 */
#include "monitor/interface_addresses.h"

#include <arpa/inet.h>
#include <ifaddrs.h>
#include <netinet/in.h>

#include <cstring>

std::optional<std::vector<InterfaceAddress>> list_interface_addresses() {
    ifaddrs* list = nullptr;
    if (getifaddrs(&list) != 0) return std::nullopt;
    std::vector<InterfaceAddress> entries;
    for (const ifaddrs* entry = list; entry != nullptr; entry = entry->ifa_next) {
        InterfaceAddress address;
        address.name = entry->ifa_name != nullptr ? entry->ifa_name : "";
        address.flags = entry->ifa_flags;
        // An interface may have no address; its entry is still kept, with name and flags, so that
        // callers see it exists.
        if (entry->ifa_addr != nullptr) {
            address.family = entry->ifa_addr->sa_family;
            if (address.family == AF_INET) {
                sockaddr_in inet{};
                // Copied rather than cast, which avoids alignment and aliasing trouble.
                std::memcpy(&inet, entry->ifa_addr, sizeof inet);
                char text[INET_ADDRSTRLEN] = {};
                if (inet_ntop(AF_INET, &inet.sin_addr, text, sizeof text) != nullptr) address.ipv4 = text;
            }
        }
        entries.push_back(std::move(address));
    }
    freeifaddrs(list);
    return entries;
}
