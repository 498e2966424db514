#pragma once

#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

// Connections to a local server that never finish a request, for about a minute: sending ones send
// `start` as soon as they are connected and then `step` every `period`; idle ones connect and send
// nothing. Each sending one starts at once, so that it holds its thread while the others connect.
// All end on destruction.
class SlowClients {
  public:
    struct Sending {
        std::string start;
        std::string step;
        std::chrono::milliseconds period;
    };
    // A request header, one byte every 300 ms.
    static Sending trickle() { return {"GET / HTTP/1.1\r\nX-Slow: ", "a", std::chrono::milliseconds(300)}; }

    SlowClients(int port, int sending, int idle, Sending what = trickle()) : what_(std::move(what)) {
        sender_ = std::thread([this] { send_steps(); });
        for (int i = 0; i < sending + idle; ++i) {
            int fd = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
            sockaddr_in address{};
            address.sin_family = AF_INET;
            address.sin_port = htons(static_cast<uint16_t>(port));
            address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
            if (connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof(address)) == 0) ++connected_;
            std::lock_guard lock(lock_);
            if (i < sending) {
                send(fd, what_.start.data(), what_.start.size(), MSG_NOSIGNAL);
                sending_.push_back(fd);
            } else {
                idle_.push_back(fd);
            }
        }
    }
    SlowClients(const SlowClients&) = delete;
    SlowClients& operator=(const SlowClients&) = delete;
    ~SlowClients() {
        {
            std::lock_guard lock(lock_);
            stop_ = true;
        }
        wake_.notify_all();
        sender_.join();
        for (int fd : sending_) close(fd);
        for (int fd : idle_) close(fd);
    }

    int connected() const { return connected_; }
    // How many of the connections the server has closed.
    int closed_by_server() {
        std::lock_guard lock(lock_);
        int closed = 0;
        for (const auto* fds : {&sending_, &idle_})
            for (int fd : *fds) {
                pollfd ended{fd, POLLRDHUP, 0};
                closed += poll(&ended, 1, 0) > 0 ? 1 : 0;
            }
        return closed;
    }

  private:
    void send_steps() {
        std::unique_lock lock(lock_);
        const auto end = std::chrono::steady_clock::now() + std::chrono::minutes(1);
        while (!wake_.wait_for(lock, what_.period, [this] { return stop_; }) &&
               std::chrono::steady_clock::now() < end)
            for (int fd : sending_) send(fd, what_.step.data(), what_.step.size(), MSG_NOSIGNAL);
    }

    const Sending what_;
    std::mutex lock_;
    std::condition_variable wake_;
    std::vector<int> sending_;
    std::vector<int> idle_;
    int connected_ = 0;
    bool stop_ = false;
    std::thread sender_;
};
