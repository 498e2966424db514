#pragma once

#include <string_view>

#include "hostinfo/hi_comm_data.h"

// A decoder of host-info frames: it sees every datagram and keeps the last one that is its frame.
class IHIProtocolHandler {
  public:
    virtual ~IHIProtocolHandler() = default;

    // The key under which the hub keeps the handler.
    virtual std::string_view name() const = 0;
    // True when the bytes form a valid frame of this handler's kind, which then replaces the kept one.
    virtual bool parse(const HICommData& data) = 0;
};
