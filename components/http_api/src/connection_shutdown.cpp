#include "connection_shutdown.h"

#include <dirent.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstdlib>

namespace {

// Checks and acts through a copy of the descriptor: a descriptor closed and reused meanwhile is looked at
// as what it is now, never acted on on the strength of what it was.
void act_if_accepted(int fd, uint32_t address, int port, const std::function<void(int)>& act) {
    int copy = fcntl(fd, F_DUPFD_CLOEXEC, 0);
    if (copy < 0) return;
    sockaddr_in local{};
    socklen_t length = sizeof(local);
    int listening = 1;
    socklen_t flag_length = sizeof(listening);
    sockaddr_in peer{};
    socklen_t peer_length = sizeof(peer);
    bool accepted =
        getsockname(copy, reinterpret_cast<sockaddr*>(&local), &length) == 0 && local.sin_family == AF_INET &&
        local.sin_addr.s_addr == address && ntohs(local.sin_port) == port &&
        getsockopt(copy, SOL_SOCKET, SO_ACCEPTCONN, &listening, &flag_length) == 0 && listening == 0 &&
        getpeername(copy, reinterpret_cast<sockaddr*>(&peer), &peer_length) == 0;
    if (accepted) act(copy);
    close(copy);
}

}  // namespace

void for_each_accepted_connection(uint32_t address, int port, const std::function<void(int)>& act) {
    // The process's own descriptor table, not a path of the appliance.
    DIR* fds = opendir("/proc/self/fd");
    if (fds == nullptr) return;
    int own = dirfd(fds);
    while (const dirent* entry = readdir(fds)) {
        char* end = nullptr;
        long fd = std::strtol(entry->d_name, &end, 10);
        if (end == entry->d_name || *end != '\0' || fd == own) continue;
        act_if_accepted(static_cast<int>(fd), address, port, act);
    }
    closedir(fds);
}

void shut_down_accepted_connections(uint32_t address, int port) {
    for_each_accepted_connection(address, port, [](int fd) { shutdown(fd, SHUT_RDWR); });
}
