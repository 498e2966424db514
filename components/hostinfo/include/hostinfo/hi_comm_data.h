#pragma once

#include <any>
#include <cstdint>
#include <vector>

// What a host-info channel hands over: the bytes of its newest datagram and where they came from.
struct HICommData {
    std::vector<uint8_t> data;
    // Source information; empty for the UDP channel.
    std::any meta;
};
