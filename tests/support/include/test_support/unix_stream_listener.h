#pragma once

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace test_support {

// A local stream socket's listener as the tests play it: accepts on the path and keeps the bytes of each
// connection.
class UnixStreamListener {
  public:
    explicit UnixStreamListener(std::string path);
    ~UnixStreamListener();
    UnixStreamListener(const UnixStreamListener&) = delete;
    UnixStreamListener& operator=(const UnixStreamListener&) = delete;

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

}  // namespace test_support
