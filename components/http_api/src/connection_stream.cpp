/*
 * Lets the HTTP library read and write one socket through a 4096-byte buffer while counting what a
 * request's head uses up and watching the deadline. Between begin_request and end_head, read
 * charges each byte it hands out through head_room. A bound that is passed is recorded in ending_,
 * which read and write check first, so the connection stays ended for the library; write_all does
 * not look at it, so a last answer can still go out. Bytes left in the buffer carry over to the
 * next request.
 */
#include "connection_stream.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

namespace {

using std::chrono::microseconds;

void address_of(const sockaddr_storage& address, std::string& ip, int& port) {
    char text[INET6_ADDRSTRLEN] = "";
    if (address.ss_family == AF_INET) {
        const auto& v4 = reinterpret_cast<const sockaddr_in&>(address);
        inet_ntop(AF_INET, &v4.sin_addr, text, sizeof(text));
        port = ntohs(v4.sin_port);
    } else if (address.ss_family == AF_INET6) {
        const auto& v6 = reinterpret_cast<const sockaddr_in6&>(address);
        inet_ntop(AF_INET6, &v6.sin6_addr, text, sizeof(text));
        port = ntohs(v6.sin6_port);
    }
    ip = text;
}

}  // namespace

ConnectionStream::ConnectionStream(int fd, size_t head_lines, size_t head_bytes, microseconds read_timeout,
                                   microseconds write_timeout)
    : fd_(fd),
      head_lines_(head_lines),
      head_bytes_(head_bytes),
      read_timeout_(read_timeout),
      write_timeout_(write_timeout) {}

// Bytes still buffered have already left the socket, so poll would not report them; they count as
// the next request having begun.
bool ConnectionStream::wait_for_request(microseconds idle) {
    return begin_ < end_ || wait_for(POLLIN, idle);
}

// The buffer is left alone: bytes are counted when handed out, not when received, so a request
// that arrived together with the one before is still counted from its own first byte.
void ConnectionStream::begin_request(Clock::time_point deadline) {
    deadline_ = deadline;
    in_head_ = true;
    lines_ = 0;
    bytes_ = 0;
    line_started_ = false;
}

void ConnectionStream::end_head() {
    in_head_ = false;
}

void ConnectionStream::refuse_head() {
    if (ending_ == Ending::none) ending_ = Ending::head_refused;
}

bool ConnectionStream::write_all(std::string_view text) {
    while (!text.empty()) {
        if (!wait_for(POLLOUT, write_timeout_)) return false;
        ssize_t sent = ::send(fd_, text.data(), text.size(), MSG_NOSIGNAL);
        if (sent <= 0) return false;
        text.remove_prefix(static_cast<size_t>(sent));
    }
    return true;
}

bool ConnectionStream::is_readable() const {
    return begin_ < end_ || wait_for(POLLIN, read_timeout_);
}

bool ConnectionStream::is_writable() const {
    return wait_for(POLLOUT, write_timeout_);
}

ssize_t ConnectionStream::read(char* ptr, size_t size) {
    if (ending_ != Ending::none) return -1;
    if (begin_ == end_) {
        // Rounded up, so that a remainder below a microsecond is not taken for a deadline already
        // passed.
        auto left = std::chrono::ceil<microseconds>(deadline_ - Clock::now());
        if (left <= microseconds::zero()) {
            ending_ = Ending::too_slow;
            return -1;
        }
        if (!wait_for(POLLIN, std::min(read_timeout_, left))) {
            // The wait was cut to the shorter of two limits. Only a passed deadline ends the
            // connection; a plain read timeout fails this read and leaves ending_ as it was.
            if (Clock::now() >= deadline_) ending_ = Ending::too_slow;
            return -1;
        }
        ssize_t received = ::recv(fd_, buffer_.data(), buffer_.size(), 0);
        if (received <= 0) return received;
        begin_ = 0;
        end_ = static_cast<size_t>(received);
    }
    size_t count = std::min(size, end_ - begin_);
    if (in_head_) {
        // With 50 bytes buffered and room for 10, this read returns 10 and the next one finds no
        // room and ends the connection.
        count = head_room(count);
        if (count == 0 && size > 0) {
            ending_ = Ending::head_too_large;
            return -1;
        }
    }
    std::memcpy(ptr, buffer_.data() + begin_, count);
    begin_ += count;
    return static_cast<ssize_t>(count);
}

ssize_t ConnectionStream::write(const char* ptr, size_t size) {
    if (ending_ != Ending::none || !wait_for(POLLOUT, write_timeout_)) return -1;
    return ::send(fd_, ptr, size, MSG_NOSIGNAL);
}

void ConnectionStream::get_remote_ip_and_port(std::string& ip, int& port) const {
    sockaddr_storage address{};
    socklen_t length = sizeof(address);
    if (getpeername(fd_, reinterpret_cast<sockaddr*>(&address), &length) == 0) address_of(address, ip, port);
}

void ConnectionStream::get_local_ip_and_port(std::string& ip, int& port) const {
    sockaddr_storage address{};
    socklen_t length = sizeof(address);
    if (getsockname(fd_, reinterpret_cast<sockaddr*>(&address), &length) == 0) address_of(address, ip, port);
}

bool ConnectionStream::wait_for(short events, microseconds timeout) const {
    pollfd ready{fd_, events, 0};
    // Rounded up because poll counts whole milliseconds: 300 microseconds become 1 ms, where
    // rounding down would give 0 and no wait at all.
    const int ms = static_cast<int>(std::chrono::ceil<std::chrono::milliseconds>(timeout).count());
    int result;
    do {
        result = ::poll(&ready, 1, ms);
    } while (result < 0 && errno == EINTR);
    return result > 0;
}

// Counts as it goes, so the caller must hand out exactly the bytes returned. With two lines
// allowed, "a\nb\nc" gives 4: the second newline leaves line_started_ false, and "c" would begin a
// third line.
size_t ConnectionStream::head_room(size_t count) {
    size_t room = 0;
    // A byte past the last one allowed, or one that would begin a line beyond the last, is refused.
    while (room < count && bytes_ < head_bytes_ && (line_started_ || lines_ < head_lines_)) {
        bool ends_line = buffer_[begin_ + room] == '\n';
        lines_ += ends_line ? 1 : 0;
        line_started_ = !ends_line;
        ++bytes_;
        ++room;
    }
    return room;
}
