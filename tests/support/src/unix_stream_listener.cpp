/*
 * Listens on a Unix stream socket in a background thread and keeps the bytes received, one string
 * per connection. serve() handles one connection at a time and appends under mutex_, which also
 * guards done_; changed_ then wakes wait_for(). The destructor sets done_ and joins the thread
 * before closing the socket it polls.
 */
#include "test_support/unix_stream_listener.h"

#include <poll.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <stdexcept>

namespace test_support {

UnixStreamListener::UnixStreamListener(std::string path) : path_(std::move(path)) {
    std::filesystem::create_directories(std::filesystem::path(path_).parent_path());
    fd_ = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    std::strncpy(address.sun_path, path_.c_str(), sizeof(address.sun_path) - 1);
    if (fd_ < 0 || bind(fd_, reinterpret_cast<sockaddr*>(&address), sizeof(address)) != 0 ||
        listen(fd_, 8) != 0) {
        throw std::runtime_error("cannot listen on " + path_);
    }
    thread_ = std::thread([this] { serve(); });
}

UnixStreamListener::~UnixStreamListener() {
    {
        std::lock_guard lock(mutex_);
        done_ = true;
    }
    thread_.join();
    close(fd_);
    unlink(path_.c_str());
}

std::vector<std::string> UnixStreamListener::connections() {
    std::lock_guard lock(mutex_);
    return connections_;
}

// Returns what has arrived even when the limit passes first, so the result can hold fewer than
// count entries.
std::vector<std::string> UnixStreamListener::wait_for(std::size_t count, std::chrono::milliseconds limit) {
    std::unique_lock lock(mutex_);
    changed_.wait_for(lock, limit, [&] { return connections_.size() >= count; });
    return connections_;
}

void UnixStreamListener::serve() {
    for (;;) {
        {
            std::lock_guard lock(mutex_);
            if (done_) return;
        }
        pollfd ready{fd_, POLLIN, 0};
        // The 20 ms limit lets the loop look at done_ again when nobody connects.
        if (poll(&ready, 1, 20) <= 0) continue;
        int peer = accept(fd_, nullptr, nullptr);
        if (peer < 0) continue;
        std::string bytes;
        char buffer[16];
        // Reads until the peer ends its stream or a read fails, so a connection is listed only
        // once it is over; until then the next one waits.
        for (ssize_t n; (n = read(peer, buffer, sizeof(buffer))) > 0;)
            bytes.append(buffer, static_cast<size_t>(n));
        close(peer);
        std::lock_guard lock(mutex_);
        connections_.push_back(std::move(bytes));
        changed_.notify_all();
    }
}

}  // namespace test_support
