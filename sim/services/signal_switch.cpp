// The HDMI receiver's signal as the SoC sees it: while the bridge passes no input on (its hdmi_rx_status
// reads "EXTRACT", after sim/bridge.sh ROOT signal off, or its input is powered off in the Settings), the SoC
// simulator's input is cut, so no frame reaches VIN or IVPS; the input back gives the frames back. The cut
// lasts while this process lives on the media bus. Runs until SIGTERM or SIGINT.
#include <poll.h>
#include <sys/inotify.h>
#include <sys/signalfd.h>
#include <unistd.h>

#include <csignal>
#include <cstdio>
#include <string>

#include "ax_sim/control.h"
#include "ax_sys_api.h"
#include "service_support.h"

namespace {

std::string bridge_dir() {
    return sim_service::in_root("/proc/lt6911_info");
}

// Follows the receiver's state: answers whether the input is there now.
bool follow(bool present, bool announce) {
    const bool now = sim_service::bridge_input_present();
    if (now == present && !announce) return present;
    ax_sim::set_no_signal(!now);
    std::printf("signal switch: the input signal is %s\n", now ? "on" : "off");
    std::fflush(stdout);
    return now;
}

}  // namespace

int main() {
    const sigset_t stops = sim_service::block_stop_signals();
    const int stop = signalfd(-1, &stops, SFD_CLOEXEC);
    const int watch = inotify_init1(IN_CLOEXEC);
    if (stop < 0 || watch < 0 ||
        inotify_add_watch(watch, bridge_dir().c_str(), IN_CLOSE_WRITE | IN_MOVED_TO) < 0) {
        std::perror("signal switch");
        return 1;
    }
    if (AX_SYS_Init() != 0) {
        std::fprintf(stderr, "signal switch: no media bus\n");
        return 1;
    }
    bool present = follow(true, true);
    for (;;) {
        pollfd watched[2] = {{watch, POLLIN, 0}, {stop, POLLIN, 0}};
        if (poll(watched, 2, -1) < 0) continue;
        if (watched[1].revents != 0) break;
        alignas(inotify_event) char events[4096];
        if (read(watch, events, sizeof events) > 0) present = follow(present, false);
    }
    AX_SYS_Deinit();
    return 0;
}
