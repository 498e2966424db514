#pragma once

#include <chrono>
#include <memory>
#include <optional>
#include <string>
#include <thread>

#include "fake_bridge.h"
#include "line_sink.h"
#include "vidaxo/ax_vin_data.h"
#include "vidaxo/capture_thread.h"

// vidaxo's serving part in this test's process: the process-wide objects, the notification socket, the
// capture thread and the bridge watcher on a FakeBridge, with every log line kept.
class DaemonThreads {
  public:
    // The bridge reports 1920 x 1080 at 60 fps at start.
    DaemonThreads();
    // Stops the threads if the test did not.
    ~DaemonThreads();

    FakeBridge& bridge() { return bridge_; }
    const LineSink& log() const { return *sink_; }
    std::shared_ptr<vidaxo::_ax_vin_data_t> data() { return data_; }

    // Clears the run flag as a stop signal does and joins both threads.
    void stop();

    // Connects a client and waits until the capture thread has accepted it; answers its socket.
    int connect_client();

  private:
    FakeBridge bridge_;
    std::shared_ptr<LineSink> sink_ = std::make_shared<LineSink>();
    std::shared_ptr<vidaxo::_ax_vin_data_t> data_ = std::make_shared<vidaxo::_ax_vin_data_t>();
    int epoll_fd_ = -1;
    vidaxo::CaptureEvents events_{};
    std::thread capture_;
    std::thread watcher_;
    int accepted_ = 0;
};

// What the peer sends within the time-out, up to a pause of 100 ms (empty when nothing came), or nothing
// when it closed the connection without sending.
std::optional<std::string> receive(int fd, std::chrono::milliseconds timeout);
