#pragma once

#include <string>
#include <string_view>

#include "hostinfo/hi_comm_data.h"
#include "tools/result.h"

// Why a channel has nothing to hand over.
enum class HIReceiveError {
    nothing_new,
};

// A transport of the host-info link: it receives raw bytes for HIHub::poll.
class IHICommChannel {
  public:
    virtual ~IHICommChannel() = default;

    // The key under which the hub keeps the channel.
    virtual std::string_view name() const = 0;
    // Starts receiving.
    virtual Result<void, std::string> init() = 0;
    // Stops receiving.
    virtual void stop() = 0;
    // The data received since the last call, handed over once.
    virtual Result<HICommData, HIReceiveError> take_received() = 0;
};
