#pragma once

#include <spdlog/logger.h>

#include <optional>
#include <string>

#include "vidaxo/ax_vin_data.h"

namespace vidaxo {

inline constexpr const char* vin_socket_path = "/run/kvm/vin_sock";
inline constexpr int vin_socket_backlog = 5;

// Opens the local notification socket: a non-blocking stream socket listening on path (a file left by an
// earlier run is replaced; missing directories are made) into data.listen_fd. Answers an epoll instance
// that watches it for input, or nothing after logging why not; the socket and its file are then left as
// they are.
std::optional<int> open_vin_socket(_ax_vin_data_t& data, const std::string& path, spdlog::logger& log);

}  // namespace vidaxo
