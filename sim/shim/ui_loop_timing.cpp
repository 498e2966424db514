// The UI loop's timing, for the simulator's figures: the UI runs on lumeno's main thread and sleeps once per
// loop step, so the time from one of its sleeps' end to the next one's start is the work of one step (input,
// windows, LVGL's render and flush). Each step is appended to sim/ui-loop as "<monotonic µs> <busy µs>"; the
// wall-clock time (ms since the epoch) at which the panel first holds a picture is written to
// sim/first-frame. Only a process that opened the framebuffer is timed.
#include <fcntl.h>
#include <sys/syscall.h>
#include <time.h>
#include <unistd.h>

#include <dlfcn.h>
#include <atomic>
#include <cstdint>
#include <cstdio>
#include <cstring>

#include "shim_devices.h"

namespace sim_shim {
namespace {

std::atomic<int> panel_fd = -1;
int loop_log = -1;
bool frame_seen = false;
int64_t woke_us = -1;

int64_t now_us(clockid_t clock) {
    timespec now{};
    clock_gettime(clock, &now);
    return int64_t{now.tv_sec} * 1'000'000 + now.tv_nsec / 1000;
}

bool on_ui_thread() {
    return panel_fd >= 0 && syscall(SYS_gettid) == getpid();
}

bool panel_drawn(int fd) {
    static char page[4096];
    for (off_t at = 0;; at += sizeof page) {
        const ssize_t got = pread(fd, page, sizeof page, at);
        if (got <= 0) return false;
        for (ssize_t i = 0; i < got; ++i)
            if (page[i] != 0) return true;
    }
}

void write_file(const std::string& path, const char* text) {
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0) return;
    (void)!::write(fd, text, std::strlen(text));
    ::close(fd);
}

void before_sleep() {
    if (!frame_seen && panel_drawn(panel_fd)) {
        frame_seen = true;
        char text[32];
        std::snprintf(text, sizeof text, "%lld\n", static_cast<long long>(now_us(CLOCK_REALTIME) / 1000));
        write_file(sim_file("first-frame"), text);
    }
    if (woke_us < 0) return;
    if (loop_log < 0)
        loop_log = ::open(sim_file("ui-loop").c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0644);
    const int64_t now = now_us(CLOCK_MONOTONIC);
    char line[48];
    const int length = std::snprintf(line, sizeof line, "%lld %lld\n", static_cast<long long>(now),
                                     static_cast<long long>(now - woke_us));
    if (loop_log >= 0 && length > 0) (void)!::write(loop_log, line, static_cast<size_t>(length));
}

}  // namespace

void time_ui_loop(int framebuffer_fd) {
    int expected = -1;
    const int copy = fcntl(framebuffer_fd, F_DUPFD_CLOEXEC, 0);
    if (copy >= 0 && !panel_fd.compare_exchange_strong(expected, copy)) ::close(copy);
}

}  // namespace sim_shim

extern "C" int nanosleep(const timespec* duration, timespec* remaining) {
    using Next = int (*)(const timespec*, timespec*);
    static const auto next = reinterpret_cast<Next>(dlsym(RTLD_NEXT, "nanosleep"));
    const bool timed = sim_shim::on_ui_thread();
    if (timed) sim_shim::before_sleep();
    const int result = next(duration, remaining);
    if (timed) sim_shim::woke_us = sim_shim::now_us(CLOCK_MONOTONIC);
    return result;
}
