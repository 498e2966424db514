#include <gtest/gtest.h>
#include <httplib.h>

#include <sys/types.h>

#include <algorithm>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <thread>

#include "simulator_run.h"
#include "simulator_test.h"
#include "test_support/sandbox.h"

namespace {

class EndToEndRestartTest : public SimulatorTest {};

using std::chrono::seconds;

// How often a text occurs in another.
size_t occurrences(const std::string& text, const std::string& part) {
    size_t count = 0;
    for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + part.size()))
        ++count;
    return count;
}

// The body of a local API answer, or nothing.
std::string api_get(const std::string& path) {
    httplib::Client api("127.0.0.1", 65501);
    api.set_connection_timeout(1);
    api.set_read_timeout(2);
    auto answer = api.Get(path);
    return answer && answer->status == 200 ? answer->body : std::string();
}

// The frame record lumeno's frame reader keeps in shared memory: all zeros while no frame is held.
bool a_frame_is_held() {
    const std::string record = test_support::read_file("/dev/shm/AXFrameReader");
    return std::any_of(record.begin(), record.end(), [](char byte) { return byte != 0; });
}

// A sanitized lumeno's first answer after its start, on a machine busy with other runs starting at the same
// time, took more than half a minute.
constexpr std::chrono::seconds first_answer(120);

// Whether the process is stopped (after SIGSTOP).
bool stopped(pid_t pid) {
    const std::string stat = test_support::read_file("/proc/" + std::to_string(pid) + "/stat");
    const auto end_of_name = stat.rfind(')');
    return end_of_name != std::string::npos && end_of_name + 2 < stat.size() && stat[end_of_name + 2] == 'T';
}

// Stops the process and answers whether it holds a frame then; a process that does not is let go on.
bool stopped_holding_a_frame(pid_t pid) {
    kill(pid, SIGSTOP);
    SimulatorRun::wait_for([&] { return stopped(pid); }, seconds(2));
    if (a_frame_is_held()) return true;
    kill(pid, SIGCONT);
    return false;
}

// A switch of the USB display mode over the local API ends lumeno in order (its UI, then its services,
// vidaxo untouched) and the service manager's restart comes up in the new mode, on both editions.
TEST_F(EndToEndRestartTest, AUsbScreenChangeEndsLumenoInOrderAndTheRestartComesUpInTheNewMode) {
    for (const char* edition : {"lcd", "oled"}) {
        SCOPED_TRACE(edition);
        setenv("VORMAND_SIM_RESTARTS", "1", 1);
        setenv("VORMAND_SIM_IDLE", "0", 1);
        SimulatorRun run(edition);
        ASSERT_TRUE(run.started());
        ASSERT_TRUE(SimulatorRun::wait_for(
            [] { return api_get("/api/usbscreen/get") == R"({"enable":false})"; }, first_answer))
            << run.output();
        // The answer may not come: lumeno is on its way out.
        httplib::Client api("127.0.0.1", 65501);
        api.set_read_timeout(2);
        (void)api.Post("/api/usbscreen/set", R"({"enable":true})", "application/json");
        ASSERT_TRUE(run.wait_for_output("lumeno started again", seconds(60))) << run.output();
        EXPECT_TRUE(SimulatorRun::wait_for(
            [] { return api_get("/api/usbscreen/get") == R"({"enable":true})"; }, first_answer))
            << run.output();

        const std::string log = run.output();
        EXPECT_NE(log.find("lumeno ended with status 0\nlumeno started again"), std::string::npos) << log;
        EXPECT_EQ(log.find("vidaxo ended"), std::string::npos) << log;
        const std::string lumeno_log = test_support::read_file(run.out() / "lumeno.log");
        const auto app_returned = lumeno_log.find("app return");
        const auto threads = lumeno_log.find("Wait for other threads to exit");
        const auto restarted = lumeno_log.find("main function start", app_returned);
        EXPECT_LT(app_returned, threads) << lumeno_log;
        EXPECT_LT(threads, restarted) << lumeno_log;
        EXPECT_NE(restarted, std::string::npos) << lumeno_log;
        EXPECT_NE(
            test_support::read_file(test_support::in_root("/etc/kvm/lumeno.toml")).find("enable = true"),
            std::string::npos);

        ASSERT_TRUE(run.stop(SIGTERM));
        EXPECT_NE(run.output().find("vidaxo ended with status 0"), std::string::npos) << run.output();
        std::filesystem::remove(test_support::in_root("/etc/kvm/lumeno.toml"));
    }
}

// The OLED edition's guard against a display that takes a second a frame: the first two starts each end
// at their first slow frame, leaving a marker; the third goes straight to the LCD path.
TEST_F(EndToEndRestartTest, TwoSlowOledFramesLeadTheThirdStartToTheLcdPath) {
    setenv("VORMAND_SIM_RESTARTS", "2", 1);
    setenv("VORMAND_SIM_OLED_FRAME_MS", "1100", 1);
    SimulatorRun run("oled");
    ASSERT_TRUE(run.started());
    const auto lumeno_log = run.out() / "lumeno.log";
    EXPECT_TRUE(SimulatorRun::wait_for_text(lumeno_log, "try to load UILVGLApp", seconds(120)))
        << run.output();
    ASSERT_TRUE(run.stop(SIGTERM));
    unsetenv("VORMAND_SIM_OLED_FRAME_MS");

    const std::string log = test_support::read_file(lumeno_log);
    EXPECT_EQ(occurrences(log, "try to load UIU8G2App"), 2U) << log;
    EXPECT_EQ(occurrences(log, "draw 1 frame takes"), 2U) << log;
    EXPECT_EQ(occurrences(log, "try to load UILVGLApp"), 1U) << log;
    EXPECT_EQ(occurrences(run.output(), "lumeno started again"), 2U) << run.output();
    for (const char* marker : {"u8g2f1", "u8g2f2"})
        EXPECT_TRUE(std::filesystem::exists(test_support::in_root("/dev/shm/corvane/ui") / marker)) << marker;
    EXPECT_NE(run.output().find("vidaxo ended with status 0"), std::string::npos) << run.output();
}

// A lumeno killed while it holds one of vidaxo's frames: the next lumeno gives the frame back at its start,
// so vidaxo stops cleanly later, with no reboot asked for.
TEST_F(EndToEndRestartTest, AFrameHeldByAKilledLumenoIsGivenBackByTheNextOne) {
    setenv("VORMAND_SIM_RESTARTS", "1", 1);
    setenv("VORMAND_SIM_IDLE", "0", 1);
    SimulatorRun run("lcd");
    ASSERT_TRUE(run.started());
    ASSERT_TRUE(SimulatorRun::wait_for([] { return !api_get("/api/ledstrip/get").empty(); }, first_answer))
        << run.output();
    httplib::Client api("127.0.0.1", 65501);
    auto on =
        api.Post("/api/ledstrip/set", R"({"on":true,"hor":5,"ver":3,"brightness":92})", "application/json");
    ASSERT_TRUE(on && on->status == 200);
    const pid_t first = run.lumeno();
    ASSERT_GT(first, 0);
    // Caught by chance between its frame reads: a loaded machine makes the chances fewer.
    ASSERT_TRUE(SimulatorRun::wait_for([&] { return stopped_holding_a_frame(first); }, seconds(90)));
    kill(first, SIGKILL);
    ASSERT_TRUE(run.wait_for_output("lumeno started again", seconds(60))) << run.output();
    EXPECT_NE(run.output().find("lumeno ended with status 137"), std::string::npos) << run.output();
    EXPECT_TRUE(SimulatorRun::wait_for([] { return !a_frame_is_held(); }, seconds(20)));

    ASSERT_TRUE(run.stop(SIGTERM));
    const std::string log = run.output();
    EXPECT_NE(log.find("lumeno ended with status 0"), std::string::npos) << log;
    EXPECT_NE(log.find("vidaxo ended with status 0"), std::string::npos) << log;
    EXPECT_FALSE(std::filesystem::exists(test_support::in_root("/var/lib/kvm/have_reboot")));
    const std::string vidaxo_log = test_support::read_file(run.out() / "vidaxo.log");
    EXPECT_EQ(vidaxo_log.find("reboot"), std::string::npos) << vidaxo_log;
}

}  // namespace
