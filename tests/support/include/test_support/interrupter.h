#pragma once

#include <pthread.h>
#include <signal.h>

#include <atomic>
#include <chrono>
#include <thread>

namespace test_support {

// Interrupts the blocking calls of the thread that makes it: from another thread, it sends that thread
// SIGUSR1 every few milliseconds, with a handler that does nothing and restarts no call, so that every
// blocking call in between ends with EINTR.
class Interrupter {
  public:
    Interrupter() : target_(pthread_self()) {
        struct sigaction action {};
        action.sa_handler = [](int) {};
        sigemptyset(&action.sa_mask);
        action.sa_flags = 0;
        sigaction(SIGUSR1, &action, &previous_);
        sender_ = std::thread([this] {
            while (!stop_) {
                pthread_kill(target_, SIGUSR1);
                ++sent_;
                std::this_thread::sleep_for(std::chrono::milliseconds(5));
            }
        });
    }
    Interrupter(const Interrupter&) = delete;
    Interrupter& operator=(const Interrupter&) = delete;
    ~Interrupter() {
        stop_ = true;
        sender_.join();
        sigaction(SIGUSR1, &previous_, nullptr);
    }

    int sent() const { return sent_; }

  private:
    pthread_t target_;
    struct sigaction previous_ {};
    std::atomic<bool> stop_{false};
    std::atomic<int> sent_{0};
    std::thread sender_;
};

}  // namespace test_support
