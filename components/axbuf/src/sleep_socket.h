#pragma once

#include <chrono>
#include <cstdint>
#include <string>

// The sleep socket's client side: one connection per byte, closed after it.
namespace sleep_socket {

// A listener that stalls (a full backlog, a peer that does not read) must not hold the caller, which
// holds the frame reader's token lock, for longer than this.
inline constexpr auto send_timeout = std::chrono::seconds(1);

// Connects to the local stream socket at path and writes the byte. Empty on success, else
// "connect: <reason>", "write: <reason>" or "write size != 1".
std::string send_byte(const std::string& path, uint8_t byte);

}  // namespace sleep_socket
