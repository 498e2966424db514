/*
 * Tests the parts of a status that describe the device: the addresses of wired and wireless
 * interfaces, the USB gadget state and the HDMI signal. Each case sets up its input, as an
 * injected interface list, real veth interfaces or state files in the sandbox, then runs one cycle
 * and checks the single status it delivers. One monitor serves all cases of a test, so values kept
 * from an earlier cycle show up in later ones.
 */
#include <gtest/gtest.h>
#include <net/if.h>
#include <sys/socket.h>

#include <cstdlib>
#include <filesystem>

#include "monitor/default_basic_monitor.h"
#include "recording_observer.h"
#include "test_support/sandbox.h"

namespace {

using Interfaces = std::optional<std::vector<InterfaceAddress>>;

class DeviceStatus : public testing::Test {
  protected:
    // Without a known server type the monitor notifies nobody, and next_status would have no
    // status to return.
    void SetUp() override {
        test_support::write_file(test_support::in_root("/etc/kvm/server.txt"), "vormand\n");
    }

    // The status of the next cycle.
    BasicStatus next_status(DefaultBasicMonitor& monitor) {
        // Cleared first, so that the size check below counts this cycle alone.
        observer->received.clear();
        run_cycle(monitor);
        EXPECT_EQ(observer->received.size(), 1u);
        // EXPECT does not end the function, so an empty list must be handled here before back() is
        // called.
        return observer->received.empty() ? BasicStatus{} : observer->received.back();
    }

    std::shared_ptr<RecordingObserver> observer = std::make_shared<RecordingObserver>();
};

// The default flags describe an interface that is up; the "interfaces down" case passes 0 to show
// that an address alone is not enough.
InterfaceAddress inet(const char* name, const char* address, unsigned flags = IFF_UP) {
    return {name, AF_INET, flags, address};
}

// An entry without an IPv4 address, like the link-layer entries getifaddrs lists beside the inet
// ones.
InterfaceAddress link(const char* name) {
    return {name, AF_PACKET, IFF_UP, ""};
}

TEST_F(DeviceStatus, AddressesByInterfaceClass) {
    struct Case {
        const char* what;
        Interfaces list;
        std::optional<bool> has_eth;
        const char* eth_ip;
        std::optional<bool> has_wlan;
        const char* wlan_ip;
    } cases[] = {
        {"both with addresses",
         std::vector{link("lo"), inet("lo", "127.0.0.1"), link("eth0"), inet("eth0", "10.0.0.5"),
                     inet("eth0", "10.0.0.6"), inet("wlan0", "192.168.1.20")},
         true, "10.0.0.5", true, "192.168.1.20"},
        {"predictable names", std::vector{inet("enp1s0", "10.1.1.1"), inet("wlx001122", "172.16.0.9")}, true,
         "10.1.1.1", true, "172.16.0.9"},
        {"no IPv4 address", std::vector{link("eth0"), InterfaceAddress{"wlan0", AF_INET6, IFF_UP, ""}}, false,
         "", false, ""},
        {"interfaces down", std::vector{inet("eth0", "10.0.0.5", 0), inet("wlan0", "192.168.1.20", 0)}, false,
         "", false, ""},
        {"access point", std::vector{inet("eth1", "10.0.0.7"), inet("wlan0", "192.168.12.1")}, true,
         "10.0.0.7", false, ""},
        {"station next to the access-point address", std::vector{inet("wlan0", "192.168.12.10")},
         std::nullopt, "10.0.0.7", true, "192.168.12.10"},
        {"no such interfaces", std::vector{inet("lo", "127.0.0.1"), inet("usb0", "10.9.9.9")}, std::nullopt,
         "10.0.0.7", std::nullopt, "192.168.12.10"},
        {"list unreadable", std::nullopt, std::nullopt, "10.0.0.7", std::nullopt, "192.168.12.10"},
    };
    // The monitor's lambda refers to this variable, so a new list reaches the same monitor at its
    // next cycle. It is declared first so that it outlives the monitor.
    Interfaces current;
    DefaultBasicMonitor monitor({.clock = tools::steady_clock(), .interfaces = [&] { return current; }});
    monitor.add_observer("ui", observer);
    // Each case starts from the texts the one before it left: an absent class keeps its old text.
    for (const auto& c : cases) {
        current = c.list;
        auto status = next_status(monitor);
        EXPECT_EQ(status.has_eth_ip, c.has_eth) << c.what;
        EXPECT_EQ(status.eth_ip, c.eth_ip) << c.what;
        EXPECT_EQ(status.has_wlan_ip, c.has_wlan) << c.what;
        EXPECT_EQ(status.wlan_ip, c.wlan_ip) << c.what;
    }
}

TEST_F(DeviceStatus, AddressesOfRealInterfaces) {
    // Making interfaces needs the ip tool and network privileges, so the test is skipped where the
    // command fails. The pair is named eth0 and wlan0 because the name decides the class.
    if (std::system("ip link add eth0 type veth peer name wlan0 2>/dev/null") != 0) {
        GTEST_SKIP() << "veth interfaces cannot be made here";
    }
    ASSERT_EQ(std::system("ip addr add 10.20.30.40/24 dev eth0 && ip addr add 192.168.12.10/24 dev wlan0 && "
                          "ip link set eth0 up && ip link set wlan0 up"),
              0);
    DefaultBasicMonitor monitor;
    monitor.add_observer("ui", observer);
    auto status = next_status(monitor);
    EXPECT_EQ(status.has_eth_ip, true);
    EXPECT_EQ(status.eth_ip, "10.20.30.40");
    EXPECT_EQ(status.has_wlan_ip, true);
    EXPECT_EQ(status.wlan_ip, "192.168.12.10");

    // Two ways to lose an address: eth0 goes down, while wlan0 stays up but has its address
    // removed. Both must give false, not an empty optional, since the interfaces still exist.
    ASSERT_EQ(std::system("ip link set eth0 down && ip addr flush dev wlan0"), 0);
    status = next_status(monitor);
    EXPECT_EQ(status.has_eth_ip, false);
    EXPECT_EQ(status.eth_ip, "");
    EXPECT_EQ(status.has_wlan_ip, false);
}

TEST_F(DeviceStatus, UsbGadgetAndHdmiSignalFromTheirStateFiles) {
    struct Case {
        // The two files have opposite defaults. USB counts as configured just when the whole
        // trimmed word is "configured" in any case, so "configured-ish" does not. HDMI counts as
        // having a signal unless the word is "extract", so an empty or missing file gives true.
        std::optional<std::string> usb_state, hdmi_state;  // none: no file
        bool usb_configured, hdmi_signal;
    } cases[] = {
        {"configured\n", "extract\n", true, false}, {" CONFIGURED ", " Extract\n", true, false},
        {"not attached\n", "ok\n", false, true},    {"configured-ish", "", false, true},
        {std::nullopt, std::nullopt, false, true},
    };
    DefaultBasicMonitor monitor;
    monitor.add_observer("ui", observer);
    auto usb = test_support::in_root("/sys/class/udc/8000000.dwc3/state");
    auto hdmi = test_support::in_root("/proc/lt6911_info/hdmi_rx_status");
    for (const auto& c : cases) {
        // Both files go first, or a case without a file would read the one left by the case
        // before.
        std::filesystem::remove(usb);
        std::filesystem::remove(hdmi);
        if (c.usb_state) test_support::write_file(usb, *c.usb_state);
        if (c.hdmi_state) test_support::write_file(hdmi, *c.hdmi_state);
        auto status = next_status(monitor);
        EXPECT_EQ(status.usb_configured, c.usb_configured) << c.usb_state.value_or("(none)");
        EXPECT_EQ(status.hdmi_signal, c.hdmi_signal) << c.hdmi_state.value_or("(none)");
        EXPECT_EQ(status.hdmi_signal2, c.hdmi_signal) << c.hdmi_state.value_or("(none)");
    }
}

}  // namespace
