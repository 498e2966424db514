/*
 * Keeps a copy of the payload when a datagram passes the shared frame check for version 0x00.
 */
#include "hostinfo/hi_serial_protocol_handler.h"

#include "kvm_frame.h"

namespace {
constexpr KvmFrameLayout untyped_frame{0x00, 4};
}  // namespace

std::string_view HISerialProtocolHandler::name() const {
    return "SERIAL";
}

bool HISerialProtocolHandler::parse(const HICommData& data) {
    const auto payload = kvm_frame_payload(data.data, untyped_frame);
    if (!payload) return false;
    // The span points into the caller's datagram, so its bytes are copied, before the lock is
    // taken.
    std::vector<uint8_t> copy(payload->begin(), payload->end());
    std::lock_guard lock(mutex_);
    payload_ = std::move(copy);
    return true;
}

std::vector<uint8_t> HISerialProtocolHandler::last_payload() const {
    std::lock_guard lock(mutex_);
    return payload_;
}
