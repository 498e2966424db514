/*
 * Opens the listening Unix socket and an epoll instance that watches it. The socket is published
 * in data.listen_fd and the epoll descriptor is returned, so the caller gets both and closes them
 * at the end. Each failing step is logged and gives an empty result.
 */
#include "vidaxo/vin_socket.h"

#include <fcntl.h>
#include <sys/epoll.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>

#include "tools/location_prefix.h"

namespace vidaxo {

namespace fs = std::filesystem;

std::optional<int> open_vin_socket(_ax_vin_data_t& data, const std::string& path, spdlog::logger& log) {
    int fd = socket(AF_UNIX, SOCK_STREAM, 0);
    data.listen_fd.store(fd, std::memory_order_release);
    if (fd < 0) {
        log.error("{} Failed to create socket: {}", function_prefix(), std::strerror(errno));
        return std::nullopt;
    }

    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    auto directory = fs::path(path).parent_path();
    std::error_code ec;
    if (!fs::exists(directory, ec)) {
        fs::create_directories(directory, ec);
        if (ec) {
            log.error("{} Failed to create socket directory: {}", function_prefix(), directory.string());
            return std::nullopt;
        }
    }
    // A cut path would bind somewhere else.
    if (path.size() >= sizeof(address.sun_path)) {
        log.error("{} Failed to bind socket: {}", function_prefix(), std::strerror(ENAMETOOLONG));
        return std::nullopt;
    }
    // The check above leaves room for at least one byte, and the zeroed address supplies the
    // terminator. With Linux's 108-byte field, 107 characters is the longest path accepted.
    std::memcpy(address.sun_path, path.data(), path.size());

    // A socket file left by an earlier run would make bind fail with EADDRINUSE. The result is
    // ignored because usually no such file exists.
    unlink(path.c_str());
    if (bind(fd, reinterpret_cast<const sockaddr*>(&address), sizeof(address)) < 0) {
        log.error("{} Failed to bind socket: {}", function_prefix(), std::strerror(errno));
        return std::nullopt;
    }
    if (listen(fd, vin_socket_backlog) < 0) {
        log.error("{} Failed to listen on socket: {}", function_prefix(), std::strerror(errno));
        return std::nullopt;
    }
    log.debug("{} Socket listening on {}", function_prefix(), path);
    // Keeps accept from blocking when a client has gone again between the event and the call. The
    // current flags are read first so that they are kept.
    fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) | O_NONBLOCK);

    int epoll_fd = epoll_create1(0);
    if (epoll_fd < 0) {
        log.error("{} Failed to create epoll instance: {}", function_prefix(), std::strerror(errno));
        return std::nullopt;
    }
    epoll_event event{};
    event.events = EPOLLIN;
    // Handed back with each event, so the waiting code can tell the listening socket from other
    // descriptors in the same epoll.
    event.data.fd = fd;
    if (epoll_ctl(epoll_fd, EPOLL_CTL_ADD, fd, &event) < 0) {
        log.error("{} Failed to add socket to epoll: {}", function_prefix(), std::strerror(errno));
        close(epoll_fd);
        return std::nullopt;
    }
    // Ownership passes to the caller; run_vidaxo closes it after its threads have ended.
    return epoll_fd;
}

}  // namespace vidaxo
