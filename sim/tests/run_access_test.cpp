#include <gtest/gtest.h>

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "simulator_run.h"
#include "simulator_test.h"

namespace {

class RunAccessTest : public SimulatorTest {};

// What a command prints, run by a shell in the source tree.
std::string output_of(const std::string& command) {
    std::string text;
    if (FILE* out =
            popen(("cd " + std::string(VORMAND_SOURCE_DIR) + " && " + command + " 2>&1").c_str(), "r")) {
        char bytes[256];
        while (std::fgets(bytes, sizeof bytes, out) != nullptr) text += bytes;
        pclose(out);
    }
    return text;
}

bool contains(const std::string& text, const std::string& part) {
    return text.find(part) != std::string::npos;
}

// A run in a sandbox of its own, as scripts/run.sh starts it, is out of another shell's reach (its local
// API refuses that shell), and sim/exec.sh takes that shell in: to the API, to the bridge script on the
// run's root and to lumeno by the pid the run printed, whose SIGTERM ends it in order.
TEST_F(RunAccessTest, AnotherShellReachesTheApiTheBridgeAndLumenoThroughExec) {
    setenv("VORMAND_SIM_IDLE", "0", 1);
    SimulatorRun run("lcd", SimulatorRun::Start::own_sandbox);
    ASSERT_TRUE(run.started());
    ASSERT_TRUE(run.wait_for_output("sandbox: pid ", std::chrono::seconds(60))) << run.output();
    const std::string api = "curl -s --max-time 5 http://127.0.0.1:65501/api/ledstrip/get";
    std::string answer;
    EXPECT_TRUE(
        SimulatorRun::wait_for([&] { return contains(answer = output_of("sim/exec.sh " + api), "\"on\":"); },
                               std::chrono::seconds(30)))
        << answer << run.output();
    EXPECT_FALSE(contains(output_of(api), "\"on\":"));

    EXPECT_TRUE(contains(output_of("sim/exec.sh sim/bridge.sh /tmp/vormand-root signal off"),
                         "hdmi_rx_status: EXTRACT"));

    const pid_t lumeno = run.lumeno();
    ASSERT_GT(lumeno, 0) << run.output();
    EXPECT_EQ(output_of("sim/exec.sh kill -TERM " + std::to_string(lumeno)), "");
    EXPECT_TRUE(run.wait_for_output("vidaxo ended with status 0", std::chrono::seconds(30))) << run.output();
    EXPECT_TRUE(contains(run.output(), "lumeno ended with status 0")) << run.output();
    EXPECT_TRUE(run.stop(SIGTERM));
}

}  // namespace
