#include "vidaxo/capture_thread.h"

#include <chrono>

#include "vidaxo/process_objects.h"

namespace vidaxo {
namespace {

constexpr std::chrono::milliseconds capture_step{200};

void capture_body([[maybe_unused]] int& epoll_fd, [[maybe_unused]] CaptureEvents& events,
                  [[maybe_unused]] std::shared_ptr<_ax_vin_data_t>& data) {
    while (running.load()) std::this_thread::sleep_for(capture_step);
}

}  // namespace

std::thread start_capture_thread(int& epoll_fd, CaptureEvents& events,
                                 std::shared_ptr<_ax_vin_data_t>& data) {
    return std::thread([&epoll_fd, &events, &data] { capture_body(epoll_fd, events, data); });
}

}  // namespace vidaxo
