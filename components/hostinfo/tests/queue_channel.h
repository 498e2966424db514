#pragma once

#include <optional>
#include <string>
#include <vector>

#include "hostinfo/ihi_comm_channel.h"

// A host-info channel that hands the hub one datagram at a time, as the UDP channel does: the one put in
// pending, once.
class QueueChannel : public IHICommChannel {
  public:
    explicit QueueChannel(std::string name = "queue") : name_(std::move(name)) {}
    std::string_view name() const override { return name_; }
    Result<void, std::string> init() override { return {}; }
    void stop() override {}
    Result<HICommData, HIReceiveError> take_received() override {
        if (!pending) return std::unexpected(HIReceiveError::nothing_new);
        HICommData data{*pending, {}};
        pending.reset();
        return data;
    }

    std::optional<std::vector<uint8_t>> pending;

  private:
    std::string name_;
};
