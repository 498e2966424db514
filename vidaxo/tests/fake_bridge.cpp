/*
 * Plays the bridge driver with plain files, a FIFO and one follower thread. A test changes the
 * files through set_input() and set_status(), which then put a byte in the FIFO to wake whoever
 * waits on watch(). In the other direction, inotify tells the follower of each file closed after
 * writing, and it answers the handshake or records the power value.
 */
#include "fake_bridge.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/epoll.h>
#include <sys/eventfd.h>
#include <sys/inotify.h>
#include <sys/stat.h>
#include <unistd.h>

#include <stdexcept>
#include <string>

#include "test_support/sandbox.h"

namespace {

std::string first_line(const std::string& path) {
    std::string text = test_support::read_file(path);
    return text.substr(0, text.find('\n'));
}

}  // namespace

FakeBridge::FakeBridge()
    : dir_(test_support::in_root("/proc/lt6911_info").string()),
      fifo_(test_support::root() / "bridge.notify") {
    // Both files are written before the inotify watch exists, so these starting values are neither
    // answered nor recorded as power writes.
    test_support::write_file(dir_ + "/status", "stable\n");
    test_support::write_file(dir_ + "/power", "on\n");
    if (mkfifo(fifo_.c_str(), 0600) != 0) throw std::runtime_error("cannot make the notice FIFO");
    // Read-write: the FIFO never looks closed, whoever opens it when.
    notify_fd_ = open(fifo_.c_str(), O_RDWR | O_NONBLOCK | O_CLOEXEC);
    inotify_fd_ = inotify_init1(IN_CLOEXEC);
    stop_fd_ = eventfd(0, EFD_CLOEXEC);
    if (notify_fd_ < 0 || inotify_fd_ < 0 || stop_fd_ < 0 ||
        inotify_add_watch(inotify_fd_, dir_.c_str(), IN_CLOSE_WRITE) < 0) {
        throw std::runtime_error("cannot follow the bridge files");
    }
    // Started last, since the follower uses the descriptors and the directory at once.
    follower_ = std::thread([this] { follow_writes(); });
}

FakeBridge::~FakeBridge() {
    // An eventfd becomes readable once its counter is above zero, which wakes the follower from
    // its endless poll. The join must come before the closes, as the follower still reads these
    // descriptors.
    uint64_t one = 1;
    if (write(stop_fd_, &one, sizeof(one)) < 0) std::terminate();
    follower_.join();
    close(stop_fd_);
    close(inotify_fd_);
    close(notify_fd_);
}

vidaxo::StatusWatch FakeBridge::watch() const {
    return {fifo_, O_RDWR | O_NONBLOCK, EPOLLIN, EPOLLIN};
}

void FakeBridge::set_input(int32_t width, int32_t height, int32_t fps) {
    test_support::write_file(dir_ + "/width", std::to_string(width) + "\n");
    test_support::write_file(dir_ + "/height", std::to_string(height) + "\n");
    test_support::write_file(dir_ + "/fps", std::to_string(fps) + "\n");
    // The status and its notice come last, so a reader woken by the notice finds all three format
    // files already written.
    set_status("new res");
}

void FakeBridge::set_status(std::string_view status) {
    test_support::write_file(dir_ + "/status", std::string(status) + "\n");
    const char notice = '!';
    if (write(notify_fd_, &notice, 1) != 1) throw std::runtime_error("cannot signal the notice");
}

std::vector<FakeBridge::PowerWrite> FakeBridge::power_writes() const {
    std::lock_guard guard(lock_);
    return power_writes_;
}

void FakeBridge::follow_writes() {
    pollfd fds[2] = {{inotify_fd_, POLLIN, 0}, {stop_fd_, POLLIN, 0}};
    alignas(inotify_event) char buffer[4096];
    // The stop descriptor is tested before the read, so a stop wins over file events still
    // waiting.
    while (poll(fds, 2, -1) >= 0 && (fds[1].revents & POLLIN) == 0) {
        ssize_t length = read(inotify_fd_, buffer, sizeof(buffer));
        for (ssize_t at = 0; at < length;) {
            const auto* event = reinterpret_cast<const inotify_event*>(buffer + at);
            // Records vary in length: a fixed header, then len bytes of name padding included. One
            // read can return several of them.
            at += static_cast<ssize_t>(sizeof(inotify_event) + event->len);
            const std::string name = event->len > 0 ? event->name : "";
            // Writing "stable" raises another event for this same file, but its first line is then
            // no longer "ok", so the follower does not answer itself. The answer puts no byte in
            // the FIFO.
            if (name == "status" && answer_ && first_line(dir_ + "/status") == "ok") {
                test_support::write_file(dir_ + "/status", "stable\n");
            } else if (name == "power") {
                std::lock_guard guard(lock_);
                power_writes_.push_back(
                    {test_support::read_file(dir_ + "/power"), std::chrono::steady_clock::now()});
            }
        }
    }
}
