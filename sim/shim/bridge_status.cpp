// The HDMI bridge's status file as its driver offers it: a priority event (EPOLLPRI) each time the status
// changes, which a regular file cannot give. A read-only open of VORMAND_ROOT/proc/lt6911_info/status gets
// one end of a socket pair instead of the file; a watcher thread raises an event on it whenever the status
// file is rewritten (by sim/bridge.sh or by a program's handshake): an out-of-band byte, unless one is still
// pending. As with the driver, one event stands for every change until it is read: a second byte would turn
// the first into data that nobody reads, and once the pair's buffer is full no event could be raised again.
// A read takes the pending event and answers nothing, so the reader reads the status itself by its path,
// as from the driver. Like the driver, the watcher answers the handshake "ok" with "stable", and it keeps
// the power switches' files in the driver's words (power_switch.cpp).
#include <fcntl.h>
#include <poll.h>
#include <sys/inotify.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "shim_devices.h"

namespace sim_shim {
namespace {

std::mutex& peers_lock() {
    static std::mutex lock;
    return lock;
}

// The two ends of a status descriptor's pair: the reader's, which the program holds, and the shim's.
struct StatusPair {
    int reader;
    int writer;
};

std::vector<StatusPair>& peers() {
    static std::vector<StatusPair> pairs;
    return pairs;
}

bool event_pending(int reader) {
    pollfd pending{reader, POLLPRI, 0};
    return poll(&pending, 1, 0) == 1 && (pending.revents & POLLPRI) != 0;
}

std::string bridge_dir() {
    const char* root = std::getenv("VORMAND_ROOT");
    return std::string(root != nullptr ? root : "") + "/proc/lt6911_info";
}

void notify_all() {
    std::lock_guard guard(peers_lock());
    for (const auto& pair : peers())
        if (!event_pending(pair.reader))
            (void)send(pair.writer, "!", 1, MSG_OOB | MSG_DONTWAIT | MSG_NOSIGNAL);
}

// The driver's side of the handshake after a new input.
void answer_handshake() {
    const std::string path = bridge_dir() + "/status";
    std::ifstream in(path);
    std::string status;
    if (!std::getline(in, status) || status != "ok") return;
    const std::string partial = bridge_dir() + "/.status.driver";
    std::ofstream(partial) << "stable\n";
    std::rename(partial.c_str(), path.c_str());
}

void watch_status_file() {
    const int watch = inotify_init1(IN_CLOEXEC);
    if (watch < 0 || inotify_add_watch(watch, bridge_dir().c_str(), IN_CLOSE_WRITE | IN_MOVED_TO) < 0) return;
    alignas(inotify_event) char events[4096];
    for (;;) {
        const ssize_t got = ::read(watch, events, sizeof events);
        if (got <= 0) {
            if (got < 0 && errno == EINTR) continue;
            return;
        }
        for (ssize_t at = 0; at < got;) {
            const auto* event = reinterpret_cast<const inotify_event*>(events + at);
            if (event->len > 0 && std::string(event->name) == "status") {
                notify_all();
                answer_handshake();
            } else if (event->len > 0 && is_power_switch_name(event->name)) {
                normalise_power_switch(event->name);
            }
            at += static_cast<ssize_t>(sizeof(inotify_event) + event->len);
        }
    }
}

}  // namespace

bool is_bridge_status(const char* path, int flags) {
    return path != nullptr && (flags & O_ACCMODE) == O_RDONLY && bridge_dir() + "/status" == path;
}

int open_bridge_status() {
    int ends[2];
    if (socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, ends) < 0) return -1;
    {
        std::lock_guard guard(peers_lock());
        peers().push_back({ends[0], ends[1]});
    }
    static std::once_flag watcher;
    std::call_once(watcher, [] { std::thread(watch_status_file).detach(); });
    remember(ends[0], {Kind::bridge_status, 0, -1, bridge_dir() + "/status"});
    return ends[0];
}

ssize_t bridge_status_read(int fd) {
    char event = 0;
    (void)recv(fd, &event, 1, MSG_OOB | MSG_DONTWAIT);
    return 0;
}

}  // namespace sim_shim
