/*
 * Keeps the type and payload of a datagram that passes the shared frame check for version 0x10.
 */
#include "hostinfo/hi_udp_protocol_handler.h"

#include "kvm_frame.h"

namespace {
constexpr KvmFrameLayout typed_frame{0x10, 8};
constexpr std::size_t type_offset = 4;
}  // namespace

std::string_view HIUDPProtocolHandler::name() const {
    return "UDP-PH";
}

bool HIUDPProtocolHandler::parse(const HICommData& data) {
    const auto payload = kvm_frame_payload(data.data, typed_frame);
    if (!payload) return false;
    // The check has proved at least 16 bytes, so the type can be read; a refused datagram never
    // gets here.
    Frame frame{read_be32(data.data.data() + type_offset), {payload->begin(), payload->end()}};
    std::lock_guard lock(mutex_);
    frame_ = std::move(frame);
    return true;
}

HIUDPProtocolHandler::Frame HIUDPProtocolHandler::last_frame() const {
    std::lock_guard lock(mutex_);
    return frame_;
}
