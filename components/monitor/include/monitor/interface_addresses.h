#pragma once

#include <optional>
#include <string>
#include <vector>

// One entry of the system's interface-address list.
struct InterfaceAddress {
    std::string name;
    int family = 0;      // AF_INET, AF_INET6, AF_PACKET ...; 0 for an entry without an address
    unsigned flags = 0;  // IFF_UP ...
    std::string ipv4;    // dotted text for an AF_INET entry, else empty
};

// The interface-address list in the system's order (getifaddrs); nothing when it cannot be read.
std::optional<std::vector<InterfaceAddress>> list_interface_addresses();
