#pragma once

#include <cstdint>
#include <mutex>
#include <vector>

#include "hostinfo/ihi_protocol_handler.h"

// Decodes the typed host-info frame: "KVM", version 0x10, type and payload length (both 32-bit
// big-endian), the payload, and the payload's CRC-32 (big-endian). Bytes after the frame are ignored.
class HIUDPProtocolHandler : public IHIProtocolHandler {
  public:
    struct Frame {
        uint32_t type = 0;
        std::vector<uint8_t> payload;
    };

    // "UDP-PH".
    std::string_view name() const override;
    bool parse(const HICommData& data) override;

    // A copy of the last accepted frame; type 0 and no payload before the first.
    Frame last_frame() const;

  private:
    mutable std::mutex mutex_;
    Frame frame_;
};
