/*
 * Watches the bridge's status file on a thread of its own and rebuilds the video pipeline when the
 * input format changes. Notices arrive through epoll; each one re-arms the file, reads the status
 * and hands it to act_on_status, which resets the bridge or starts the change of format. The
 * thread works on the process-wide axera_util, lt6911_util and main_logger, so these must exist
 * before it starts and outlive it. It shares the client descriptor and the pipeline with other
 * code through _ax_vin_data_t and its locks, and it ends once running is false.
 */
#include "vidaxo/lt6911_thread.h"

#include <fcntl.h>
#include <sys/epoll.h>
#include <unistd.h>

#include <nlohmann/json.hpp>

#include <cerrno>
#include <chrono>
#include <cstring>
#include <mutex>

#include "tools/location_prefix.h"
#include "vidaxo/process_objects.h"

namespace vidaxo {
namespace {

using namespace std::chrono_literals;

constexpr auto no_client_wait = 500ms;
// Bounds one wait so that running is checked again: an idle watcher sees a stop after about two
// seconds at most.
constexpr int notice_wait_ms = 2000;
constexpr auto after_wait_error = 1000ms;
constexpr auto handshake_wait = 200ms;
constexpr auto power_off_time = 500ms;
constexpr size_t status_bytes = 128;

// The driver signals the next status change only after the file has been read from its start again.
void rearm(int fd) {
    char discard[status_bytes];
    lseek(fd, 0, SEEK_SET);
    if (read(fd, discard, sizeof(discard)) < 0) return;
}

// Releases the running VIN and IVPS part and builds it for the format. Only a complete pipeline keeps
// the format: after a failed bring-up the same format is built again at its next notice.
bool rebuild_pipeline(AxeraUtil& axera, const BridgeFormat& format, spdlog::logger& log) {
    // Only what is up is released: after a failed bring-up, that is a part of the pipeline or none.
    if (!(axera.unlink() && axera.ivps_deinit() && axera.vin_deinit())) {
        log.error("{} axera deinit failed", function_prefix());
        return false;
    }
    axera.set_format(format);
    if (!(axera.vin_init() && axera.ivps_init() && axera.link())) {
        log.error("{} axera init failed", function_prefix());
        axera.set_format({});
        return false;
    }
    return true;
}

// Loads the descriptor and sends under one hold of client_lock, so code that changes the client
// under the same lock cannot come between the two. The lock is released before the result is
// logged.
void notify_client(_ax_vin_data_t& data, const BridgeFormat& format, spdlog::logger& log) {
    const nlohmann::json notice = {
        {"type", "res_change"}, {"width", format.width}, {"height", format.height}, {"fps", format.fps}};
    bool sent = false;
    {
        std::lock_guard guard(data.client_lock);
        sent = axera_util->send_json_message(data.client_fd.load(), notice);
    }
    if (sent) {
        log.info("{} LT6911 resolution reset and client notified", function_prefix());
    } else {
        log.error("{} Failed to send resolution change message", function_prefix());
    }
}

// Reads the announced format, answers "ok", waits 200 ms and goes on only if the status then reads
// "stable". A failure in any of these steps returns before the pipeline is touched, so the old one
// keeps its format.
void on_new_resolution(_ax_vin_data_t& data, std::string& last_status, spdlog::logger& log) {
    log.info("{} LT6911 detected new resolution, checking...", function_prefix());
    BridgeFormat format;
    if (!lt6911_util->read_resolution(format.width, format.height, format.fps)) {
        log.error("{} Failed to read LT6911 resolution: {}x{}@{}", function_prefix(), format.width,
                  format.height, format.fps);
        return;
    }
    log.info("{} LT6911 resolution changed to {}x{}, fps:{}", function_prefix(), format.width, format.height,
             format.fps);
    if (!lt6911_util->write_status("ok")) {
        log.error("{} Failed to write LT6911 status", function_prefix());
        return;
    }
    std::this_thread::sleep_for(handshake_wait);
    std::string verified;
    if (!lt6911_util->read_status(verified)) {
        log.error("{} Failed to verify status after handshake", function_prefix());
        return;
    }
    // The caller still holds "new res" here. Storing the verified text keeps its next change
    // message correct, for example no "new res -> stable" when "stable" was already seen here.
    last_status = verified;
    if (verified != "stable") {
        log.error("{} LT6911 status is not stable after resolution change: {}", function_prefix(), verified);
        return;
    }
    {
        // Held from the check of running to the end of the rebuild, so a release under the same
        // lock cannot fall between the two.
        std::lock_guard pipeline(data.pipeline_lock);
        // A stop came first: the capture thread releases the pipeline next.
        if (!running.load()) return;
        // A repeated notice for the format already built ends here, with neither a rebuild nor a
        // message to the client.
        if (axera_util->format() == format) {
            log.info("{} Resolution already set to {}x{}@{}, skipping", function_prefix(), format.width,
                     format.height, format.fps);
            return;
        }
        if (!rebuild_pipeline(*axera_util, format, log)) return;
    }
    // Reached only after a complete rebuild. The pipeline lock has been released by now, so a slow
    // send does not hold it.
    notify_client(data, format, log);
}

// Only "new res" leads to a rebuild, and the two error texts power the bridge off for 500 ms and
// on again. Any text not listed here is ignored. last_status is passed on because the handshake
// reads the status once more.
void act_on_status(_ax_vin_data_t& data, const std::string& status, std::string& last_status,
                   spdlog::logger& log) {
    if (status == "stable") {
        log.debug("{} LT6911 status is stable", function_prefix());
    } else if (status == "disappear") {
        log.debug("{} LT6911 status is disappear, waiting...", function_prefix());
    } else if (status == "unknown res" || status == "error res") {
        log.error("{} Failed to read Lt6911 status: {}, resetting LT6911", function_prefix(), status);
        lt6911_util->set_power(false);
        std::this_thread::sleep_for(power_off_time);
        lt6911_util->set_power(true);
    } else if (status == "new res") {
        on_new_resolution(data, last_status, log);
    }
}

void watch_status(int status_fd, int epoll_fd, const StatusWatch& watch, _ax_vin_data_t& data,
                  spdlog::logger& log) {
    std::string last_status;
    // Gives the first change message something to compare with. If the read fails the text stays
    // empty, and this status is not acted on.
    lt6911_util->read_status(last_status);
    while (running.load()) {
        // Without a client the loop neither waits for notices nor acts on the status; it looks
        // again every 500 ms.
        if (data.client_fd.load() < 0) {
            log.debug("{} Waiting for client connection...", function_prefix());
            std::this_thread::sleep_for(no_client_wait);
            continue;
        }
        epoll_event event{};
        int count = epoll_wait(epoll_fd, &event, 1, notice_wait_ms);
        if (count < 0) {
            if (errno == EINTR) continue;
            log.error("{} epoll_wait error: {}", function_prefix(), std::strerror(errno));
            std::this_thread::sleep_for(after_wait_error);
            continue;
        }
        // A count of 0 is the timeout; going round again is what checks running.
        if (count == 0 || (event.events & watch.trigger) == 0) continue;
        // Re-arming comes before the status is read: a change after this point signals again, so
        // it is not lost even if the read below still returns the older text.
        rearm(status_fd);
        std::string status;
        if (!lt6911_util->read_status(status)) {
            log.error("{} Failed to read LT6911 status", function_prefix());
            continue;
        }
        // The comparison only decides about logging. act_on_status runs for an unchanged text too,
        // so two "new res" notices in a row are both handled.
        if (status != last_status) {
            log.debug("{} LT6911 status changed: {} -> {}", function_prefix(), last_status, status);
            last_status = status;
        }
        act_on_status(data, status, last_status, log);
    }
}

void watcher_body(_ax_vin_data_t& data, const StatusWatch& watch) {
    auto& log = *main_logger->get_logger();
    // This descriptor serves only epoll and rearm. Lt6911Util opens the status file anew for each
    // of its own reads and writes.
    int status_fd = open(watch.path.c_str(), watch.open_flags | O_CLOEXEC);
    if (status_fd < 0) {
        log.error("{} Failed to open {} for epoll: {}", function_prefix(), watch.path, std::strerror(errno));
        return;
    }
    int epoll_fd = epoll_create1(EPOLL_CLOEXEC);
    if (epoll_fd < 0) {
        log.error("{} Failed to create epoll instance: {}", function_prefix(), std::strerror(errno));
        close(status_fd);
        return;
    }
    epoll_event event{};
    event.events = watch.events;
    event.data.fd = status_fd;
    if (epoll_ctl(epoll_fd, EPOLL_CTL_ADD, status_fd, &event) < 0) {
        log.error("{} Failed to add fd to epoll: {}", function_prefix(), std::strerror(errno));
        close(epoll_fd);
        close(status_fd);
        return;
    }
    // Arms the first notice; without this read the loop could wait for a signal the driver does
    // not send.
    rearm(status_fd);
    watch_status(status_fd, epoll_fd, watch, data, log);
    close(epoll_fd);
    close(status_fd);
    log.info("{} lt6911 thread exiting...", function_prefix());
}

}  // namespace

// Asks epoll for EPOLLPRI and EPOLLERR, but only EPOLLPRI counts as a status change.
StatusWatch bridge_status_watch(const Lt6911Util& bridge) {
    return {bridge.dir() + "/status", O_RDONLY, EPOLLPRI | EPOLLERR, EPOLLPRI};
}

// The thread owns its share of data and its own copy of watch, so both live until watcher_body
// returns, whatever the caller does with its pointer.
std::thread start_bridge_watcher(std::shared_ptr<_ax_vin_data_t> data, StatusWatch watch) {
    return std::thread([data = std::move(data), watch = std::move(watch)] { watcher_body(*data, watch); });
}

std::thread _lt6911_thread(std::shared_ptr<_ax_vin_data_t> data) {
    return start_bridge_watcher(std::move(data), bridge_status_watch(*lt6911_util));
}

}  // namespace vidaxo
