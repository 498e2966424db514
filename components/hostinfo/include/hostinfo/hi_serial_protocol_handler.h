#pragma once

#include <cstdint>
#include <mutex>
#include <vector>

#include "hostinfo/ihi_protocol_handler.h"

// Decodes the untyped host-info frame: "KVM", version 0x00, the payload length (32-bit big-endian), the
// payload, and the payload's CRC-32 (big-endian). Bytes after the frame are ignored.
class HISerialProtocolHandler : public IHIProtocolHandler {
  public:
    // "SERIAL".
    std::string_view name() const override;
    bool parse(const HICommData& data) override;

    // A copy of the last accepted payload; empty before the first.
    std::vector<uint8_t> last_payload() const;

  private:
    mutable std::mutex mutex_;
    std::vector<uint8_t> payload_;
};
