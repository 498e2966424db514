/*
 * Delivers a single byte to a local stream socket and reports a failed step as text. send_byte
 * builds the address, sets the send time-out before connecting and lets Socket close the
 * descriptor on every return.
 */
#include "sleep_socket.h"

#include <sys/socket.h>
#include <sys/time.h>
#include <sys/un.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace sleep_socket {
namespace {

// Reads errno, so it must run before another call can change it; in send_byte the text is built
// before Socket's destructor calls close.
std::string failure(const char* step) {
    return std::string(step) + ": " + std::strerror(errno);
}

class Socket {
  public:
    Socket() : fd_(socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0)) {}
    ~Socket() {
        if (fd_ >= 0) close(fd_);
    }
    Socket(const Socket&) = delete;
    Socket& operator=(const Socket&) = delete;
    int fd() const { return fd_; }

  private:
    int fd_;
};

}  // namespace

std::string send_byte(const std::string& path, uint8_t byte) {
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    // Equal length is refused too, because the terminating zero needs a byte: a 108-byte sun_path
    // takes at most 107 characters.
    if (path.size() >= sizeof(address.sun_path)) {
        errno = ENAMETOOLONG;
        return failure("connect");
    }
    std::memcpy(address.sun_path, path.c_str(), path.size() + 1);

    Socket socket;
    if (socket.fd() < 0) return failure("connect");
    // On a local stream socket the send time-out bounds the connect as well as the write.
    auto seconds = std::chrono::duration_cast<std::chrono::seconds>(send_timeout);
    timeval timeout{.tv_sec = static_cast<time_t>(seconds.count()), .tv_usec = 0};
    setsockopt(socket.fd(), SOL_SOCKET, SO_SNDTIMEO, &timeout, sizeof(timeout));
    if (connect(socket.fd(), reinterpret_cast<const sockaddr*>(&address), sizeof(address)) != 0)
        return failure("connect");

    ssize_t written = 0;
    do {
        // Without MSG_NOSIGNAL a peer that has already closed would raise SIGPIPE, which by
        // default ends the process.
        written = send(socket.fd(), &byte, 1, MSG_NOSIGNAL);
    } while (written < 0 && errno == EINTR);
    if (written < 0) return failure("write");
    if (written != 1) return "write size != 1";
    return {};
}

}  // namespace sleep_socket
