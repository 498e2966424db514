/*
 * Runs the thread that owns the video pipeline: it builds the pipeline, accepts clients on the
 * local socket until running is cleared, then tears everything down. pipeline_lock covers building
 * and teardown, client_lock the change of the client descriptor, and the two are not held together
 * here. A failed build or epoll error clears running.
 */
#include "vidaxo/capture_thread.h"

#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstring>
#include <mutex>

#include "tools/location_prefix.h"
#include "vidaxo/process_objects.h"

namespace vidaxo {
namespace {

// The longest wait in epoll, and so about how long the thread may take to notice that running was
// cleared.
constexpr int capture_step_ms = 200;
// A client that stops reading cannot hold a notice, and with it the bridge watcher, for longer.
constexpr timeval client_send_timeout{1, 0};

// The order follows the data: ivps_init needs the pool id from pool_init, and link needs the
// device from vin_init and the group from ivps_init.
bool build_pipeline(spdlog::logger& log) {
    AxeraUtil& axera = *axera_util;
    if (!axera.sys_init()) {
        log.error("{} Axera util init failed", function_prefix());
        return false;
    }
    if (!axera.pool_init(pool_width, pool_height)) {
        log.error("{} Axera common pool init failed", function_prefix());
        return false;
    }
    if (!axera.vin_init()) {
        log.error("{} Axera vin init failed", function_prefix());
        return false;
    }
    if (!axera.ivps_init()) {
        log.error("{} Axera IPVS init failed", function_prefix());
        return false;
    }
    if (!axera.link()) {
        log.error("{} Axera Link init failed", function_prefix());
        return false;
    }
    return true;
}

void accept_client(_ax_vin_data_t& data, spdlog::logger& log) {
    int fd = accept4(data.listen_fd.load(), nullptr, nullptr, SOCK_CLOEXEC);
    if (fd >= 0) setsockopt(fd, SOL_SOCKET, SO_SNDTIMEO, &client_send_timeout, sizeof(client_send_timeout));
    {
        std::lock_guard guard(data.client_lock);
        // One client at a time: if 7 is held and 9 is accepted, 9 is stored and 7 closed. Doing
        // both under the lock keeps whoever else takes it from using a descriptor that has just
        // been closed.
        int previous = data.client_fd.exchange(fd);
        if (previous != -1) close(previous);
    }
    if (fd >= 0) log.debug("{} Accepted new connection", function_prefix());
}

void serve_clients(int epoll_fd, CaptureEvents& events, _ax_vin_data_t& data, spdlog::logger& log) {
    while (running.load()) {
        int count = epoll_wait(epoll_fd, events.data(), capture_max_events, capture_step_ms);
        if (count < 0) {
            // A signal merely interrupted the wait, so the loop checks running again.
            if (errno == EINTR) continue;
            log.error("{} Epoll wait error: {}", function_prefix(), std::strerror(errno));
            // The pipeline goes now: the watcher must not rebuild what nobody would release.
            running.store(false);
            break;
        }
        for (int i = 0; i < count; ++i) {
            if (events[static_cast<size_t>(i)].data.fd == data.listen_fd.load()) accept_client(data, log);
        }
    }
}

void tear_down(_ax_vin_data_t& data, spdlog::logger& log) {
    {
        std::lock_guard guard(data.client_lock);
        int fd = data.client_fd.exchange(-1);
        if (fd >= 0) close(fd);
    }
    // Waits for a rebuild that is still running.
    std::lock_guard pipeline(data.pipeline_lock);
    AxeraUtil& axera = *axera_util;
    // The link goes first, because unlink names the device by dev_id, which vin_deinit resets to
    // -1. A failed step is logged and the next is still tried. Pools and SYS stay up for the
    // destructor of AxeraUtil.
    if (!axera.unlink()) log.error("{} Axera Link deinit failed", function_prefix());
    if (!axera.ivps_deinit()) log.error("{} IPVS deinit failed", function_prefix());
    if (!axera.vin_deinit()) log.error("{} VIN deinit failed", function_prefix());
}

void capture_body(int epoll_fd, CaptureEvents& events, _ax_vin_data_t& data) {
    auto& log = *main_logger->get_logger();
    log.info("{} Axera vin init...", function_prefix());
    bool built = false;
    {
        std::lock_guard pipeline(data.pipeline_lock);
        built = build_pipeline(log);
    }
    if (!built) {
        running.store(false);
        return;
    }
    serve_clients(epoll_fd, events, data, log);
    tear_down(data, log);
    log.info("{} Axera vin thread exiting...", function_prefix());
}

}  // namespace

std::thread start_capture_thread(int& epoll_fd, CaptureEvents& events,
                                 std::shared_ptr<_ax_vin_data_t>& data) {
    // The arguments are captured by reference, so the caller's variables must outlive the thread,
    // and data must stay set. axera_util and main_logger must exist before the start.
    return std::thread([&epoll_fd, &events, &data] { capture_body(epoll_fd, events, *data); });
}

}  // namespace vidaxo
