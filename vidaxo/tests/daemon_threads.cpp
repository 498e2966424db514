/*
 * Brings up vidaxo's global objects, its notification socket and its two threads inside a test
 * process, and gives tests the client side of that socket. Construction makes the loggers and
 * utilities first, then the socket with its epoll descriptor, then the threads that use them. All
 * three loggers write into one sink, which connect_client() also reads to learn that a connection
 * was accepted. Teardown clears the run flag and joins both threads before it closes the
 * descriptors.
 */
#include "daemon_threads.h"

#include <poll.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <stdexcept>

#include "appliance.h"
#include "test_support/eventually.h"
#include "tools/fixed_path.h"
#include "vidaxo/lt6911_thread.h"
#include "vidaxo/process_objects.h"
#include "vidaxo/vin_socket.h"

namespace {

std::string socket_path() {
    return tools::fixed_path(vidaxo::vin_socket_path);
}

}  // namespace

DaemonThreads::DaemonThreads() {
    appliance::prepare();
    vidaxo::main_logger = std::make_unique<DefaultLogger2>("main");
    vidaxo::main_logger->init("debug", "console", "");
    LineSink::attach(sink_, *vidaxo::main_logger->get_logger());
    vidaxo::axera_util = std::make_unique<vidaxo::AxeraUtil>(1920, 1080, 60);
    vidaxo::axera_util->init("debug", "console", "");
    LineSink::attach(sink_, *vidaxo::axera_util->get_logger());
    vidaxo::lt6911_util = std::make_unique<vidaxo::Lt6911Util>(tools::fixed_path(vidaxo::lt6911_default_dir));
    vidaxo::lt6911_util->init("debug", "console", "");
    LineSink::attach(sink_, *vidaxo::lt6911_util->get_logger());

    data_->width = 1920;
    data_->height = 1080;
    data_->fps = 60;
    data_->listen_fd.store(-1);
    data_->client_fd.store(-1);
    auto epoll = vidaxo::open_vin_socket(*data_, socket_path(), *vidaxo::main_logger->get_logger());
    if (!epoll) throw std::runtime_error("cannot open the notification socket");
    epoll_fd_ = *epoll;
    capture_ = vidaxo::start_capture_thread(epoll_fd_, events_, data_);
    watcher_ = vidaxo::start_bridge_watcher(data_, bridge_.watch());
}

DaemonThreads::~DaemonThreads() {
    // The threads use these descriptors, so they must have ended before the numbers are closed and
    // can be reused.
    stop();
    close(epoll_fd_);
    close(data_->listen_fd.load());
}

void DaemonThreads::stop() {
    vidaxo::running.store(false);
    // The joinable checks let a test call stop() itself and the destructor call it again.
    if (watcher_.joinable()) watcher_.join();
    if (capture_.joinable()) capture_.join();
}

int DaemonThreads::connect_client() {
    int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    const std::string path = socket_path();
    std::memcpy(address.sun_path, path.data(), path.size());
    if (connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof(address)) != 0) {
        throw std::runtime_error("cannot connect to the notification socket");
    }
    // Counts over the object's whole life, as the log does: a second client waits for two accept
    // lines, so the first client's line cannot pass for its own.
    ++accepted_;
    // The capture thread logs each accepted connection.
    const bool accepted = test_support::eventually([this] {
        const std::string all = sink_->text();
        int count = 0;
        for (size_t at = 0; (at = all.find("] Accepted new connection", at)) != std::string::npos; ++at)
            ++count;
        return count >= accepted_;
    });
    if (!accepted) throw std::runtime_error("connection not accepted");
    return fd;
}

std::optional<std::string> receive(int fd, std::chrono::milliseconds timeout) {
    std::string got;
    auto deadline = std::chrono::steady_clock::now() + timeout;
    while (true) {
        // The deadline is fixed, so each round waits only for what is left. With 380 ms left, an
        // empty buffer waits 380 ms and a started message 100 ms; with 40 ms left both wait 40 ms.
        auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline -
                                                                          std::chrono::steady_clock::now());
        // Once something came, a short quiet spell ends the message.
        int wait_ms =
            got.empty() ? static_cast<int>(left.count()) : std::min<int>(100, static_cast<int>(left.count()));
        pollfd ready{fd, POLLIN, 0};
        if (wait_ms <= 0 || poll(&ready, 1, wait_ms) <= 0) return got;
        char buffer[256];
        ssize_t length = recv(fd, buffer, sizeof(buffer), 0);
        // A close after some bytes still gives those bytes; only a close or error before the first
        // byte gives nullopt.
        if (length <= 0) return got.empty() ? std::nullopt : std::optional<std::string>(got);
        got.append(buffer, static_cast<size_t>(length));
    }
}
