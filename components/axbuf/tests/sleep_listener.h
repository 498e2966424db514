#pragma once

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

// The sleep socket's listener as the tests play it: accepts on the socket's path and keeps the bytes
// of each connection.
class SleepListener {
  public:
    explicit SleepListener(std::string path);
    ~SleepListener();
    SleepListener(const SleepListener&) = delete;
    SleepListener& operator=(const SleepListener&) = delete;

    // The bytes of every connection that has ended, in order.
    std::vector<std::string> connections();
    // Waits until count connections have ended or the time is up; answers connections().
    std::vector<std::string> wait_for(std::size_t count, std::chrono::milliseconds limit);

  private:
    void serve();

    std::string path_;
    int fd_ = -1;
    bool done_ = false;
    std::mutex mutex_;
    std::condition_variable changed_;
    std::vector<std::string> connections_;
    std::thread thread_;
};
