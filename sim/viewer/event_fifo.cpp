#include "event_fifo.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <cerrno>
#include <ctime>

EventFifo::~EventFifo() {
    if (fd_ >= 0) close(fd_);
}

bool EventFifo::open_for_writing() {
    if (fd_ >= 0) return true;
    // Without a reader a FIFO refuses a non-blocking writer (ENXIO): tried again at the next events.
    fd_ = open(path_.c_str(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
    return fd_ >= 0;
}

bool EventFifo::send(const std::vector<Event>& events) {
    if (!open_for_writing()) return false;
    // Stamped with the time of the write, as the kernel stamps a report on its real-time clock.
    timespec now{};
    clock_gettime(CLOCK_REALTIME, &now);
    input_event stamp{};
    stamp.input_event_sec = now.tv_sec;
    stamp.input_event_usec = now.tv_nsec / 1000;
    std::vector<input_event> records;
    for (const Event& event : events) {
        input_event record = stamp;
        record.type = event.type;
        record.code = event.code;
        record.value = event.value;
        records.push_back(record);
    }
    records.push_back(stamp);  // EV_SYN, SYN_REPORT
    const size_t size = records.size() * sizeof(input_event);
    const ssize_t written = write(fd_, records.data(), size);
    if (written == static_cast<ssize_t>(size)) return true;
    // The reader went away (EPIPE; SIGPIPE is ignored) or its FIFO is full: opened afresh next time.
    close(fd_);
    fd_ = -1;
    return false;
}

bool EventFifo::all_read() const {
    if (fd_ < 0) return true;
    // A FIFO whose reader went away tells its writer so (POLLERR); what it holds then is read by no one.
    pollfd device{fd_, POLLOUT, 0};
    if (poll(&device, 1, 0) == 1 && (device.revents & POLLERR) != 0) return true;
    int unread = 0;
    return ioctl(fd_, FIONREAD, &unread) != 0 || unread == 0;
}
