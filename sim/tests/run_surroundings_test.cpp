#include <gtest/gtest.h>

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "ax_ivps_api.h"
#include "ax_sys_api.h"
#include "simulator_run.h"
#include "test_support/sandbox.h"

namespace {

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
// version, and the bridge's signal cut stops the SoC's frames until the signal comes back.
TEST(RunSurroundingsTest, TheSystemBusThePackageManagerAndTheSignalCutAnswerAsOnTheAppliance) {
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

    ASSERT_EQ(AX_SYS_Init(), 0);
    EXPECT_TRUE(SimulatorRun::wait_for(a_frame_comes, std::chrono::seconds(20)));
    bridge("signal off");
    EXPECT_TRUE(SimulatorRun::wait_for([] { return !a_frame_comes(); }, std::chrono::seconds(10)));
    EXPECT_FALSE(a_frame_comes());
    bridge("signal on");
    EXPECT_TRUE(SimulatorRun::wait_for(a_frame_comes, std::chrono::seconds(10)));
    EXPECT_EQ(AX_SYS_Deinit(), 0);

    ASSERT_TRUE(run.stop(SIGTERM));
    const std::string lumeno_log = test_support::read_file(run.out() / "lumeno.log");
    EXPECT_EQ(lumeno_log.find("system bus unavailable"), std::string::npos);
    EXPECT_NE(run.output().find("lumeno ended with status 0"), std::string::npos) << run.output();
    EXPECT_NE(run.output().find("vidaxo ended with status 0"), std::string::npos) << run.output();
}

}  // namespace
