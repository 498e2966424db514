#pragma once

#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <string>
#include <thread>
#include <vector>

// Connections to a local server that never finish a request: trickling ones send a request header one
// byte every 300 ms (for about a minute), idle ones connect and send nothing. All end on destruction.
class SlowClients {
  public:
    SlowClients(int port, int trickling, int idle) {
        for (int i = 0; i < trickling + idle; ++i) {
            int fd = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
            sockaddr_in address{};
            address.sin_family = AF_INET;
            address.sin_port = htons(static_cast<uint16_t>(port));
            address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
            if (connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof(address)) == 0) ++connected_;
            (i < trickling ? trickling_ : idle_).push_back(fd);
        }
        trickle_ = std::thread([this] {
            const std::string header = "GET / HTTP/1.1\r\nX-Slow: " + std::string(180, 'a');
            for (char byte : header) {
                for (int fd : trickling_) send(fd, &byte, 1, MSG_NOSIGNAL);
                for (int step = 0; step < 30 && !stop_; ++step)
                    std::this_thread::sleep_for(std::chrono::milliseconds(10));
                if (stop_) return;
            }
        });
    }
    SlowClients(const SlowClients&) = delete;
    SlowClients& operator=(const SlowClients&) = delete;
    ~SlowClients() {
        stop_ = true;
        trickle_.join();
        for (int fd : trickling_) close(fd);
        for (int fd : idle_) close(fd);
    }

    int connected() const { return connected_; }
    // How many of the connections the server has closed.
    int closed_by_server() const {
        int closed = 0;
        for (const auto* fds : {&trickling_, &idle_})
            for (int fd : *fds) {
                pollfd ended{fd, POLLRDHUP, 0};
                closed += poll(&ended, 1, 0) > 0 ? 1 : 0;
            }
        return closed;
    }

  private:
    std::vector<int> trickling_;
    std::vector<int> idle_;
    int connected_ = 0;
    std::atomic<bool> stop_{false};
    std::thread trickle_;
};
