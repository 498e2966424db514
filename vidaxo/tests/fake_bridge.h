#pragma once

#include <atomic>
#include <chrono>
#include <cstdint>
#include <mutex>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "vidaxo/lt6911_thread.h"

// The HDMI bridge's driver files under the test's appliance root, with a FIFO that signals each status
// notice (a regular file cannot signal as the driver does). Like the driver it answers the "ok"
// handshake with "stable", unless told not to, and it records every value written to its power file.
class FakeBridge {
  public:
    FakeBridge();
    ~FakeBridge();
    FakeBridge(const FakeBridge&) = delete;
    FakeBridge& operator=(const FakeBridge&) = delete;

    // What the bridge watcher waits on for notices.
    vidaxo::StatusWatch watch() const;

    // A new input: the three format files, then the status "new res" and its notice.
    void set_input(int32_t width, int32_t height, int32_t fps);
    void set_status(std::string_view status);
    void answer_handshake(bool on) { answer_ = on; }

    struct PowerWrite {
        std::string value;
        std::chrono::steady_clock::time_point at;
    };
    std::vector<PowerWrite> power_writes() const;

  private:
    void follow_writes();

    std::string dir_;
    std::string fifo_;
    int notify_fd_ = -1;
    int inotify_fd_ = -1;
    int stop_fd_ = -1;
    std::atomic<bool> answer_{true};
    mutable std::mutex lock_;
    std::vector<PowerWrite> power_writes_;
    std::thread follower_;
};
