// The appliance's system bus for the run: a private dbus-daemon with a stand-in for systemd's manager that
// has the SSH and mDNS units loaded (running), so lumeno's switches start and stop them. Writes the bus's
// address to the file given, for the programs of the run, then prints every manager call as a line
// "systemd: StartUnit ssh.socket replace". Runs until SIGTERM or SIGINT.
//   vormand_sim_system_bus ADDRESS_FILE
#include <csignal>
#include <cstdio>
#include <ctime>
#include <string>

#include "service_support.h"
#include "test_dbus/fake_systemd_manager.h"
#include "test_dbus/private_system_bus.h"

namespace {

constexpr const char* units[] = {"ssh.service", "ssh.socket", "avahi-daemon.service", "avahi-daemon.socket"};

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: vormand_sim_system_bus ADDRESS_FILE\n");
        return 2;
    }
    try {
        // The daemon is started first: it must not inherit the blocked stop signals, or it would not end.
        test_dbus::PrivateSystemBus bus;
        const sigset_t stops = sim_service::block_stop_signals();
        test_dbus::FakeSystemdManager manager;
        for (const char* unit : units) manager.set_unit_state(unit, "active");
        if (!sim_service::replace_file(argv[1], bus.address() + "\n")) {
            std::fprintf(stderr, "system bus: cannot write %s\n", argv[1]);
            return 1;
        }
        std::printf("system bus: %s\n", bus.address().c_str());
        std::fflush(stdout);
        size_t printed = 0;
        const timespec period{0, 200'000'000};
        for (;;) {
            const auto calls = manager.calls();
            for (; printed < calls.size(); ++printed) std::printf("systemd: %s\n", calls[printed].c_str());
            std::fflush(stdout);
            if (sigtimedwait(&stops, nullptr, &period) > 0) break;
        }
    } catch (const std::exception& error) {
        std::fprintf(stderr, "system bus: %s\n", error.what());
        return 1;
    }
    return 0;
}
