#include <gtest/gtest.h>

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "ax_ivps_api.h"
#include "ax_sys_api.h"
#include "simulator_run.h"
#include "simulator_test.h"
#include "test_support/sandbox.h"

namespace {

class RunSurroundingsTest : public SimulatorTest {};

// What a command prints, or nothing when it cannot be run.
std::string output_of(const std::string& command) {
    FILE* out = popen(command.c_str(), "r");
    if (out == nullptr) return {};
    std::string text;
    char bytes[256];
    while (std::fgets(bytes, sizeof bytes, out) != nullptr) text += bytes;
    pclose(out);
    return text;
}

void bridge(const std::string& arguments) {
    const std::string command = std::string(VORMAND_SOURCE_DIR) + "/sim/bridge.sh " +
                                test_support::root().string() + " " + arguments + " >/dev/null";
    ASSERT_EQ(std::system(command.c_str()), 0) << arguments;
}

// Whether a frame reaches IVPS's channel within half a second (taken and given back at once).
bool a_frame_comes() {
    AX_VIDEO_FRAME_T frame{};
    if (AX_IVPS_GetChnFrame(0, 0, &frame, 500) != 0) return false;
    AX_IVPS_ReleaseChnFrame(0, 0, &frame);
    return true;
}

// The run's surroundings answer lumeno as the appliance's do: the system bus's systemd manager has the
// mDNS unit (the Settings window asks for its state), the package manager knows the device software's
// version, the scope runner runs the factory reset's script, and the bridge's signal cut, or its input
// powered off, stops the SoC's frames until the input comes back.
TEST_F(RunSurroundingsTest, TheSystemBusThePackageManagerAndTheSignalCutAnswerAsOnTheAppliance) {
    setenv("VORMAND_SIM_IDLE", "0", 1);
    SimulatorRun run("lcd");
    ASSERT_TRUE(run.started());
    ASSERT_TRUE(SimulatorRun::wait_for([&] { return run.output().find("run ui app") != std::string::npos; },
                                       std::chrono::seconds(30)))
        << run.output();
    const auto systemd_log = run.out() / "systemd.log";
    EXPECT_TRUE(SimulatorRun::wait_for(
        [&] {
            const std::string calls = test_support::read_file(systemd_log);
            return calls.find("systemd: GetUnit avahi-daemon.service") != std::string::npos;
        },
        std::chrono::seconds(20)))
        << test_support::read_file(systemd_log);
    EXPECT_EQ(output_of("dpkg -s corvane 2>/dev/null | grep '^Version:'"),
              std::string("Version: ") + VORMAND_PACKAGE_VERSION + "\n");
    // The factory reset's script runs through the scope runner and logs where its stand-in logs.
    const auto reset = test_support::in_root("/dev/shm/corvane/scripts/reset_to_default.sh");
    EXPECT_EQ(std::system(("systemd-run --scope " + reset.string()).c_str()), 0);
    EXPECT_NE(test_support::read_file(test_support::in_root("/var/log/sim-scripts.log"))
                  .find("reset_to_default.sh"),
              std::string::npos);

    ASSERT_EQ(AX_SYS_Init(), 0);
    EXPECT_TRUE(SimulatorRun::wait_for(a_frame_comes, std::chrono::seconds(20)));
    bridge("signal off");
    EXPECT_TRUE(SimulatorRun::wait_for([] { return !a_frame_comes(); }, std::chrono::seconds(10)));
    EXPECT_FALSE(a_frame_comes());
    bridge("signal on");
    EXPECT_TRUE(SimulatorRun::wait_for(a_frame_comes, std::chrono::seconds(10)));
    test_support::write_file(test_support::in_root("/proc/lt6911_info/power"), "off\n");
    EXPECT_TRUE(SimulatorRun::wait_for([] { return !a_frame_comes(); }, std::chrono::seconds(10)));
    test_support::write_file(test_support::in_root("/proc/lt6911_info/power"), "on\n");
    EXPECT_TRUE(SimulatorRun::wait_for(a_frame_comes, std::chrono::seconds(10)));
    EXPECT_EQ(AX_SYS_Deinit(), 0);

    ASSERT_TRUE(run.stop(SIGTERM));
    const std::string lumeno_log = test_support::read_file(run.out() / "lumeno.log");
    EXPECT_EQ(lumeno_log.find("system bus unavailable"), std::string::npos);
    EXPECT_NE(run.output().find("lumeno ended with status 0"), std::string::npos) << run.output();
    EXPECT_NE(run.output().find("vidaxo ended with status 0"), std::string::npos) << run.output();
}

// What the Wi-Fi script answers, run as lumeno runs it.
std::string wifi_script(const std::string& arguments) {
    return output_of(test_support::in_root("/corvane/scripts/wifi.sh").string() + " " + arguments);
}

// The run's Wi-Fi script answers as the appliance's Wi-Fi does: the set-up access point at the address the
// LCD's set-up page names, a client on it only once one joined (until the access point stops), and an
// address on wlan0 that the station's start gives and its stop (the Wi-Fi switched off) takes away.
TEST_F(RunSurroundingsTest, TheWifiScriptAnswersForTheAccessPointItsClientAndTheStationsAddress) {
    ASSERT_EQ(std::system(("VORMAND_SIM_WIFI_ADDRESS= " + std::string(VORMAND_SOURCE_DIR) +
                           "/sim/make-root.sh " + test_support::root().string())
                              .c_str()),
              0);
    ASSERT_EQ(std::system("ip tuntap add dev wlan0 mode tun && ip link set wlan0 up"), 0);
    const std::string client =
        std::string(VORMAND_SOURCE_DIR) + "/sim/wifi-client.sh " + test_support::root().string();
    const struct {
        std::string step;
        std::string command;
        std::string answer;
    } steps[] = {
        {"access point", "ap_ip", "192.168.12.1\n"},
        {"no address yet", "ip_exists", "false\n"},
        {"no client yet", "ap_has_device", "false\n"},
        {"the access point starts", "ap_start Vormand-test test-pass", ""},
        {"a client joins",
         client + " join >/dev/null && " + test_support::in_root("/corvane/scripts/wifi.sh").string() +
             " ap_has_device",
         "true\n"},
        {"the access point stops", "ap_stop", "stopped\n"},
        {"its client has gone", "ap_has_device", "false\n"},
        {"the station starts", "connect_start sim-net sim-pass-1", ""},
        {"with the network's address", "ip_exists", "true\n"},
        {"the Wi-Fi is switched off", "connect_stop", ""},
        {"and has no address", "ip_exists", "false\n"},
    };
    for (const auto& one : steps) {
        const std::string answer =
            one.command.starts_with("/") ? output_of(one.command) : wifi_script(one.command);
        EXPECT_EQ(answer, one.answer) << one.step;
    }
}

}  // namespace
