// The appliance's load counters for the run, renewed every second below VORMAND_ROOT, as the kernel keeps
// them: /proc/stat is this machine's own (so the CPU gauge shows its load), and /proc/net/dev counts the
// traffic of eth0 and wlan0 along a simple profile (the run's interfaces carry none), a receive rate that
// climbs from 1 to about 16 Mbit/s over half a minute and falls back, a transmit rate of a quarter of it.
// Runs until SIGTERM or SIGINT.
#include <csignal>
#include <cstdint>
#include <cstdio>
#include <ctime>
#include <fstream>
#include <sstream>
#include <string>

#include "service_support.h"

namespace {

std::string machine_stat() {
    std::ifstream in("/proc/stat");
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// Megabits a second received in the profile's second n.
uint64_t receive_mbit(uint64_t n) {
    const uint64_t phase = n % 60;
    return 1 + (phase < 30 ? phase : 60 - phase) / 2;
}

struct Traffic {
    uint64_t eth0_rx = 1'500'000, eth0_tx = 900'000, wlan0_rx = 40'000, wlan0_tx = 30'000;

    void advance(uint64_t n) {
        const uint64_t rx = receive_mbit(n) * 1'000'000 / 8;
        eth0_rx += rx;
        eth0_tx += rx / 4;
        wlan0_rx += 2'000;
        wlan0_tx += 1'000;
    }

    std::string dev() const {
        char text[1024];
        std::snprintf(
            text, sizeof text,
            "Inter-|   Receive                                                |  Transmit\n"
            " face |bytes    packets errs drop fifo frame compressed multicast|bytes    packets "
            "errs drop fifo colls carrier compressed\n"
            "    lo:   12000     100    0    0    0     0          0         0    12000     100    0 "
            "   0    0     0       0          0\n"
            "  eth0: %lu %lu 0 0 0 0 0 0 %lu %lu 0 0 0 0 0 0\n"
            " wlan0: %lu %lu 0 0 0 0 0 0 %lu %lu 0 0 0 0 0 0\n",
            static_cast<unsigned long>(eth0_rx), static_cast<unsigned long>(eth0_rx / 1400),
            static_cast<unsigned long>(eth0_tx), static_cast<unsigned long>(eth0_tx / 1400),
            static_cast<unsigned long>(wlan0_rx), static_cast<unsigned long>(wlan0_rx / 1400),
            static_cast<unsigned long>(wlan0_tx), static_cast<unsigned long>(wlan0_tx / 1400));
        return text;
    }
};

}  // namespace

int main() {
    const sigset_t stops = sim_service::block_stop_signals();
    const std::string stat = sim_service::in_root("/proc/stat");
    const std::string dev = sim_service::in_root("/proc/net/dev");
    Traffic traffic;
    const timespec second{1, 0};
    for (uint64_t n = 0;; ++n) {
        traffic.advance(n);
        if (!sim_service::replace_file(stat, machine_stat()) ||
            !sim_service::replace_file(dev, traffic.dev())) {
            std::fprintf(stderr, "counters: cannot write %s or %s\n", stat.c_str(), dev.c_str());
            return 1;
        }
        if (sigtimedwait(&stops, nullptr, &second) > 0) break;
    }
    return 0;
}
