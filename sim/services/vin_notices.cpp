/*
 * Keeps a client connection to a Unix socket and prints the JSON objects arriving on it.
 * follow_vin_notices() connects, lends the descriptor to read_notices() and closes it afterwards,
 * then starts over until stop is requested. Unfinished text is kept per connection, so half a
 * notice is dropped when the connection ends.
 */
#include "vin_notices.h"

#include <poll.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <thread>

namespace {

constexpr int poll_ms = 200;

int connect_to(const std::string& path) {
    sockaddr_un address{};
    // The path needs room for its closing zero: with Linux's 108-byte sun_path, 107 characters fit
    // and 108 are refused.
    if (path.size() >= sizeof address.sun_path) return -1;
    address.sun_family = AF_UNIX;
    path.copy(address.sun_path, sizeof address.sun_path - 1);
    const int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0) return -1;
    if (connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0) {
        close(fd);
        return -1;
    }
    return fd;
}

void say(const std::string& line) {
    std::printf("web service: %s\n", line.c_str());
    std::fflush(stdout);
}

// The notices come without framing, one flat JSON object after another.
void print_notices(std::string& pending) {
    // With {"a":1}{"b" pending, the first object is printed and {"b" waits for the next read.
    for (auto end = pending.find('}'); end != std::string::npos; end = pending.find('}')) {
        say("notice " + pending.substr(0, end + 1));
        pending.erase(0, end + 1);
    }
}

// Reads notices until vidaxo closes the connection or stop is requested.
void read_notices(int fd, std::stop_token stop) {
    std::string pending;
    while (!stop.stop_requested()) {
        pollfd readable{fd, POLLIN, 0};
        // A timeout leads back to the stop check, so an idle connection delays stopping by about
        // 200 ms at most.
        if (poll(&readable, 1, poll_ms) <= 0) continue;
        char bytes[512];
        const ssize_t got = read(fd, bytes, sizeof bytes);
        if (got <= 0) return;
        pending.append(bytes, static_cast<size_t>(got));
        print_notices(pending);
    }
}

}  // namespace

void follow_vin_notices(const std::string& socket_path, std::stop_token stop) {
    // Keeps the waiting line to one per outage instead of one per retry.
    bool waiting_said = false;
    while (!stop.stop_requested()) {
        const int fd = connect_to(socket_path);
        if (fd < 0) {
            if (!waiting_said) say("waiting for " + socket_path);
            waiting_said = true;
            std::this_thread::sleep_for(std::chrono::milliseconds(poll_ms));
            continue;
        }
        say("connected to " + socket_path);
        read_notices(fd, stop);
        close(fd);
        if (!stop.stop_requested()) say("vidaxo closed " + socket_path + "; connecting again");
        waiting_said = false;
    }
}
