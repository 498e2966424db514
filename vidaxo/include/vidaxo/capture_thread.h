#pragma once

#include <sys/epoll.h>

#include <array>
#include <memory>
#include <thread>

#include "vidaxo/ax_vin_data.h"

namespace vidaxo {

inline constexpr int capture_max_events = 10;
using CaptureEvents = std::array<epoll_event, capture_max_events>;

// Starts the capture thread over main's epoll instance (watching the listening socket), event array and
// shared record, which must outlive it. It builds the capture pipeline through axera_util (a pipeline
// that cannot be built clears the run flag), then accepts clients until the run flag is cleared,
// checking it every 200 ms: each new connection replaces and closes the previous one. At the end it
// closes the client and releases the link, IVPS and VIN.
std::thread start_capture_thread(int& epoll_fd, CaptureEvents& events, std::shared_ptr<_ax_vin_data_t>& data);

}  // namespace vidaxo
