/*
 * Starts the simulator, breaks or burdens one part of it, and checks that lumeno still answers,
 * keeps its settings file whole and ends with status 0. The tests wait in serving() before they
 * look up a process id or inject a fault, so a slow start isn't taken for a failure. They switch
 * the strip over HTTP with set_strip() and watch it through the transfer counter behind
 * strip_moves(), both from outside lumeno. Environment variables, sockets and mounts a test needs
 * are put in place before its SimulatorRun is constructed.
 */
#include <fcntl.h>
#include <gtest/gtest.h>
#include <httplib.h>
#include <netinet/in.h>
#include <sys/mount.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <toml++/toml.h>
#include <atomic>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "run_figures.h"
#include "simulator_run.h"
#include "simulator_test.h"
#include "slow_clients.h"
#include "test_support/child_process.h"
#include "test_support/process_end.h"
#include "test_support/sandbox.h"

namespace {

class FaultRunTest : public SimulatorTest {};

using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;

// The HTTP clients, SlowClients and the raw sockets of TricklingBodies share this port, so they
// compete for the same server.
constexpr int api_port = 65501;

// The two-second limits turn a server that hangs into an empty result the caller can check,
// instead of a test that blocks.
httplib::Client api_client() {
    httplib::Client api("127.0.0.1", api_port);
    api.set_connection_timeout(2);
    api.set_read_timeout(2);
    return api;
}

// Waits until lumeno answers on its local API and the UI (on the LCD edition) steps.
bool serving(const std::string& edition) {
    auto api = api_client();
    return SimulatorRun::wait_for(
        [&] {
            // An answer of whatever HTTP status counts here; only a missing one keeps the wait
            // going. For "oled" the UI condition holds at once.
            return api.Get("/api/ledstrip/get") != nullptr &&
                   (edition != "lcd" || SimulatorRun::ui_loop_steps() > 0);
        },
        60s);
}

// True only for status 200 with "ok" in the body: a setting that can't be saved is answered with
// 200 too, so the HTTP status alone proves nothing. The brightness is left out of the request when
// on is false.
bool set_strip(bool on, int brightness = 92) {
    auto api = api_client();
    const std::string body =
        on ? R"({"on":true,"hor":5,"ver":3,"brightness":)" + std::to_string(brightness) + "}"
           : std::string(R"({"on":false})");
    auto reply = api.Post("/api/ledstrip/set", body, "application/json");
    return reply && reply->status == 200 && reply->body.find(R"("status":"ok")") != std::string::npos;
}

// The strip's SPI transfers so far (the shim's record in ROOT/sim/leds); the ambilight sends one per
// frame it read.
long strip_transfers() {
    // A file that is missing or can't be read as a word and a number gives 0, so a strip that has
    // sent nothing yet needs no special case.
    std::ifstream in(test_support::root() / "sim/leds");
    std::string word;
    long transfers = 0;
    in >> word >> transfers;
    return transfers;
}

// Needs more than five transfers beyond the count at the call: from 100, 105 is still standing
// still and 106 is moving. A false result thus allows for a few late transfers.
bool strip_moves(std::chrono::milliseconds within) {
    const long before = strip_transfers();
    return SimulatorRun::wait_for([&] { return strip_transfers() > before + 5; }, within);
}

// Connections that send a request's body one byte every 100 ms after a whole header (for about a minute).
class TricklingBodies {
  public:
    // The connections are made before the thread starts, so connected() is final when the
    // constructor returns and fds_ doesn't change while the thread reads it.
    explicit TricklingBodies(int count) {
        for (int i = 0; i < count; ++i) {
            const int fd = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
            sockaddr_in address{};
            address.sin_family = AF_INET;
            address.sin_port = htons(api_port);
            address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
            // The header promises 600 bytes, but the brace and at most 590 spaces make 591, so the
            // body never completes and the server is left waiting for the rest.
            const std::string header =
                "POST /api/ledstrip/set HTTP/1.1\r\nHost: 127.0.0.1\r\nContent-Type: application/json\r\n"
                "Content-Length: 600\r\n\r\n{";
            // MSG_NOSIGNAL makes a send to a closed connection fail with an error; SIGPIPE would
            // end the test process.
            if (connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0 &&
                send(fd, header.data(), header.size(), MSG_NOSIGNAL) == ssize_t(header.size()))
                ++connected_;
            fds_.push_back(fd);
        }
        trickle_ = std::thread([this] {
            for (int byte = 0; byte < 590 && !stop_; ++byte) {
                // The result is ignored because the server may drop one connection while the
                // others go on trickling.
                for (int fd : fds_) send(fd, " ", 1, MSG_NOSIGNAL);
                std::this_thread::sleep_for(100ms);
            }
        });
    }
    // The thread holds this object's address and the destructor closes its descriptors, so there
    // must be only one owner, at a fixed place.
    TricklingBodies(const TricklingBodies&) = delete;
    TricklingBodies& operator=(const TricklingBodies&) = delete;
    ~TricklingBodies() {
        // The order matters: the thread has to be joined before the descriptors are closed, or it
        // could send on a number that was already reused. The join takes about one 100 ms pause at
        // most.
        stop_ = true;
        trickle_.join();
        for (int fd : fds_) close(fd);
    }
    int connected() const { return connected_; }

  private:
    std::vector<int> fds_;
    int connected_ = 0;
    // Written by the destroying thread and read by the trickling one, hence atomic.
    std::atomic<bool> stop_{false};
    std::thread trickle_;
};

// SIGTERM ends lumeno within a second while 12 clients hold the local API's connections: 4 trickle a
// request header, 4 idle and 4 trickle a body.
TEST_F(FaultRunTest, SigtermEndsLumenoWithinASecondWhileClientsHoldConnections) {
    setenv("VORMAND_SIM_IDLE", "0", 1);
    // The leak check at exit scans the whole heap, a second or more on a loaded machine: the sanitizer's
    // time, not the stop's. Every other run keeps it.
    const char* asan = std::getenv("ASAN_OPTIONS");
    // Added to the options already set, so "a=1" becomes "a=1:detect_leaks=0" and the caller's
    // choices stay.
    setenv("ASAN_OPTIONS", ((asan != nullptr ? std::string(asan) + ":" : "") + "detect_leaks=0").c_str(), 1);
    SimulatorRun run("lcd");
    ASSERT_TRUE(run.started());
    ASSERT_TRUE(serving("lcd")) << run.output();
    const pid_t lumeno = run.only_process("lumeno");
    // Checked before kill(), for which 0 would mean the test's own process group and -1 every
    // process it may signal.
    ASSERT_GT(lumeno, 0) << run.output();
    SlowClients slow(api_port, 4, 4);
    TricklingBodies bodies(4);
    // Eight slow clients and four trickling bodies; with fewer, the time measured below would be
    // for a lighter load.
    ASSERT_EQ(slow.connected() + bodies.connected(), 12);
    // Gives the server time to take up the connections, so they are being held when the signal
    // comes.
    std::this_thread::sleep_for(500ms);

    const auto sent = Clock::now();
    ASSERT_EQ(kill(lumeno, SIGTERM), 0);
    // The wait is far longer than the one second allowed, so a slow stop is still measured,
    // printed and reported with its log.
    ASSERT_TRUE(test_support::process_ends(lumeno, 30s));
    const auto took = std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - sent).count();
    std::printf("figure: lumeno ended %lld ms after SIGTERM with 12 slow clients\n",
                static_cast<long long>(took));
    const std::string log = test_support::read_file(run.out() / "lumeno.log");
    // A failure shows only the log's last 4000 characters: of 10000, those from 6000 on.
    EXPECT_LT(took, 1000) << log.substr(log.size() > 4000 ? log.size() - 4000 : 0);
    // The run reports lumeno's end some time after the process is gone. Waiting for the line
    // without its number lets a wrong status fail in the next check, with the output shown, and
    // not as a timeout.
    ASSERT_TRUE(SimulatorRun::wait_for(
        [&] { return run.output().find("lumeno ended with status") != std::string::npos; }, 5s));
    EXPECT_NE(run.output().find("lumeno ended with status 0"), std::string::npos) << run.output();
    EXPECT_TRUE(run.stop(SIGTERM));
}

// A helper of the run stalled (SIGSTOP) or gone (SIGKILL): the UI keeps stepping and the local API
// answers; once the helper goes on, the run stops in order.
struct Stall {
    // Also the test's name suffix, so it may hold only letters and digits.
    const char* name;
    const char* program;
    // SIGSTOP is undone with SIGCONT before the run stops; SIGKILL leaves nothing to resume.
    int signal;
};

// GoogleTest finds this by its name and argument type; without it a failing parameter is printed
// as raw bytes.
void PrintTo(const Stall& stall, std::ostream* out) {
    *out << stall.name;
}

class StalledHelperTest : public SimulatorTest, public testing::WithParamInterface<Stall> {};

TEST_P(StalledHelperTest, TheUiKeepsSteppingAndTheApiAnswers) {
    const Stall& stall = GetParam();
    setenv("VORMAND_SIM_IDLE", "0", 1);
    SimulatorRun run("lcd");
    ASSERT_TRUE(run.started());
    ASSERT_TRUE(serving("lcd")) << run.output();
    const pid_t helper = run.only_process(stall.program);
    ASSERT_GT(helper, 0) << stall.program;
    ASSERT_EQ(kill(helper, stall.signal), 0);

    const auto until = Clock::now() + run_figures::short_or_long(4s, 60s);
    auto api = api_client();
    // Counted from after the signal, so steps made before the fault can't hide a UI that stopped.
    const std::size_t steps_start = SimulatorRun::ui_loop_steps();
    const auto measured_from = Clock::now();
    long requests = 0;
    while (Clock::now() < until) {
        std::this_thread::sleep_for(1s);
        auto reply = api.Get("/api/ledstrip/get");
        EXPECT_TRUE(reply && reply->status == 200);
        ++requests;
    }
    // Keeps the loop from passing on too few requests: quick answers give about four in 4 s, while
    // answers that each take the full 2 s give only two.
    EXPECT_GT(requests, 2);
    EXPECT_TRUE(run_figures::ui_kept_stepping(steps_start, measured_from)) << "the UI stood still";
    std::printf("%s\n", run_figures::ui_loop_figure(std::string("with ") + stall.name, steps_start).c_str());
    // Changing a setting has to work as well as reading one, and this is still with the helper
    // stalled or gone.
    EXPECT_TRUE(set_strip(true));
    EXPECT_TRUE(set_strip(false));
    // A stopped process can't act on SIGTERM until it is continued, so it must run again before
    // the orderly stop.
    if (stall.signal == SIGSTOP) kill(helper, SIGCONT);
    ASSERT_TRUE(run.stop(SIGTERM));
    EXPECT_NE(run.output().find("lumeno ended with status 0"), std::string::npos) << run.output();
}

INSTANTIATE_TEST_SUITE_P(Helpers, StalledHelperTest,
                         testing::Values(Stall{"BusDaemonStalled", "dbus-daemon", SIGSTOP},
                                         Stall{"SystemdManagerStalled", "vormand_sim_system_bus", SIGSTOP},
                                         Stall{"WebServiceStalled", "vormand_sim_web_service", SIGSTOP},
                                         Stall{"WebServiceGone", "vormand_sim_web_service", SIGKILL}),
                         [](const testing::TestParamInfo<Stall>& param) { return param.param.name; });

// vidaxo as the run starts it (the device shims preloaded), its output in out/vidaxo-again.log.
std::unique_ptr<test_support::ChildProcess> start_vidaxo() {
    // The shim is preloaded ahead of the AddressSanitizer runtime, which would refuse to start in
    // that order without verify_asan_link_order=0.
    const char* asan = std::getenv("ASAN_OPTIONS");
    // The shell gets the program as $0 and the log as $1. Because of exec the child's pid is
    // vidaxo's own, which the caller relies on to signal it, and the redirection empties the log
    // at each start.
    return std::make_unique<test_support::ChildProcess>(
        "/bin/sh",
        std::vector<std::string>{"-c", R"(exec "$0" --debug >"$1" 2>&1)",
                                 std::string(VORMAND_BUILD_DIR) + "/vidaxo/vidaxo",
                                 (test_support::root() / "out/vidaxo-again.log").string()},
        std::vector<std::string>{std::string("LD_PRELOAD=") + VORMAND_SIM_SHIM,
                                 std::string("ASAN_OPTIONS=") +
                                     (asan != nullptr ? std::string(asan) + ":" : "") +
                                     "verify_asan_link_order=0"});
}

// vidaxo killed while lumeno reads its frames for the strip: the strip stands still; vidaxo started
// again: the frames come again and the strip follows them.
TEST_F(FaultRunTest, FramesResumeWhenVidaxoIsKilledAndStartedAgain) {
    SimulatorRun run("oled");
    ASSERT_TRUE(run.started());
    ASSERT_TRUE(serving("oled")) << run.output();
    ASSERT_TRUE(set_strip(true));
    // The strip has to be seen moving first, or its standstill after the kill would prove nothing.
    ASSERT_TRUE(strip_moves(10s)) << run.output();
    const pid_t vidaxo = run.only_process("vidaxo");
    ASSERT_GT(vidaxo, 0);
    ASSERT_EQ(kill(vidaxo, SIGKILL), 0);
    ASSERT_TRUE(SimulatorRun::wait_for([] { return !strip_moves(1s); }, 10s));

    const int rounds = run_figures::short_or_long(1, 5);
    for (int round = 1; round <= rounds; ++round) {
        auto again = start_vidaxo();
        const auto log = test_support::root() / "out/vidaxo-again.log";
        EXPECT_TRUE(strip_moves(20s)) << round << "\n" << test_support::read_file(log);
        EXPECT_TRUE(api_client().Get("/api/ledstrip/get"));
        // Only the last round goes on to stop things: of five, rounds 1 to 4 end here.
        if (round < rounds) continue;
        ASSERT_TRUE(run.stop(SIGTERM));
        EXPECT_NE(run.output().find("lumeno ended with status 0"), std::string::npos) << run.output();
        // This vidaxo was started by the test and not by the run, so the test ends it and checks
        // its status itself.
        kill(again->pid(), SIGTERM);
        const int status = again->wait();
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status << "\n"
                                                                   << test_support::read_file(log);
    }
}

// A peer on the sleep socket that takes no connection: lumeno's first and last frame consumer still come
// and go at once, the strip follows the frames, and the run stops in order.
TEST_F(FaultRunTest, AStalledSleepSocketPeerHoldsNeitherTheStripNorTheStop) {
    const auto path = test_support::in_root("/run/kvm/kvm_sleep_sock");
    std::filesystem::create_directories(path.parent_path());
    const int peer = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    // One byte less than the array is copied into a zeroed address, so the path stays
    // null-terminated.
    path.string().copy(address.sun_path, sizeof address.sun_path - 1);
    ASSERT_EQ(bind(peer, reinterpret_cast<const sockaddr*>(&address), sizeof address), 0);
    // A backlog of none, never accepted: connects wait once it is full.
    ASSERT_EQ(listen(peer, 0), 0);
    SimulatorRun run("oled");
    ASSERT_TRUE(run.started());
    ASSERT_TRUE(serving("oled")) << run.output();
    for (int round = 0; round < run_figures::short_or_long(3, 20); ++round) {
        const auto sent = Clock::now();
        ASSERT_TRUE(set_strip(true));
        // The limit lies below the client's two-second read timeout, so a delayed answer shows up
        // as a measured time.
        EXPECT_LT(std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - sent).count(), 1000);
        EXPECT_TRUE(strip_moves(10s)) << round;
        ASSERT_TRUE(set_strip(false));
        EXPECT_TRUE(SimulatorRun::wait_for([] { return !strip_moves(500ms); }, 10s)) << round;
    }
    ASSERT_TRUE(run.stop(SIGTERM));
    EXPECT_NE(run.output().find("lumeno ended with status 0"), std::string::npos) << run.output();
    // Held open until the run has ended, so the stalled peer is there during the stop too.
    close(peer);
}

std::string strip_settings() {
    return test_support::read_file(test_support::in_root("/etc/kvm/lumeno.toml"));
}

// The settings' folder on a file system of 256 KiB: with it full, a setting is answered with the error and
// lumeno.toml stays as it was; with room again, the setting is saved.
TEST_F(FaultRunTest, AFullDiskKeepsTheSettingsFileWholeAndAnswersTheError) {
    const auto folder = test_support::in_root("/etc/kvm");
    std::filesystem::create_directories(folder);
    ASSERT_EQ(mount("vormand-settings", folder.c_str(), "tmpfs", MS_NOSUID | MS_NODEV, "size=256k,mode=0755"),
              0)
        << std::strerror(errno);
    SimulatorRun run("oled");
    ASSERT_TRUE(run.started());
    ASSERT_TRUE(serving("oled")) << run.output();
    // Saves a known state that differs from the request below, so a partly applied change would
    // show.
    ASSERT_TRUE(set_strip(false));
    const std::string before = strip_settings();
    ASSERT_NE(before.find("state = false"), std::string::npos) << before;

    {
        // Flushing each 4096-byte block makes a failed write visible at once and ends the loop; at
        // most 64 such blocks fit into 256 KiB. The scope closes the file before the request is
        // sent.
        std::ofstream filler(folder / "filler", std::ios::binary);
        const std::string block(4096, 'x');
        while (filler.write(block.data(), block.size())) filler.flush();
    }
    auto api = api_client();
    // Posted directly because set_strip() returns only true or false, and the error text matters
    // here.
    auto reply =
        api.Post("/api/ledstrip/set", R"({"on":true,"hor":5,"ver":3,"brightness":80})", "application/json");
    ASSERT_TRUE(reply);
    EXPECT_EQ(reply->status, 200);
    EXPECT_NE(reply->body.find(R"("status":"err")"), std::string::npos) << reply->body;
    EXPECT_NE(reply->body.find("cannot save"), std::string::npos) << reply->body;
    EXPECT_EQ(strip_settings(), before);
    EXPECT_FALSE(std::filesystem::exists(folder / "lumeno.toml.tmp"));
    // The refused setting must not be in effect in the running lumeno either, not just absent from
    // the file.
    auto state = api.Get("/api/ledstrip/get");
    ASSERT_TRUE(state);
    EXPECT_NE(state->body.find(R"("on":false)"), std::string::npos) << state->body;

    std::filesystem::remove(folder / "filler");
    EXPECT_TRUE(set_strip(true, 80));
    EXPECT_NE(strip_settings().find("state = true"), std::string::npos) << strip_settings();
    ASSERT_TRUE(run.stop(SIGTERM));
    // MNT_DETACH takes the mount out of the tree even if something still holds it.
    umount2(folder.c_str(), MNT_DETACH);
}

// lumeno killed (SIGKILL) while clients keep changing the strip's settings, again and again: lumeno.toml
// always parses, and lumeno starts on it and answers one of the values that were sent.
TEST_F(FaultRunTest, KillsDuringSettingsWritesLeaveAWholeSettingsFile) {
    const int rounds = run_figures::short_or_long(10, 100);
    for (int round = 0; round < rounds; ++round) {
        SimulatorRun run("oled");
        ASSERT_TRUE(run.started());
        ASSERT_TRUE(serving("oled")) << round << "\n" << run.output();
        const pid_t lumeno = run.only_process("lumeno");
        ASSERT_GT(lumeno, 0);
        ASSERT_TRUE(set_strip(true));
        std::atomic<bool> stop{false};
        std::vector<std::thread> writers;
        for (int w = 0; w < 4; ++w)
            writers.emplace_back([&stop, w] {
                auto api = api_client();
                api.set_keep_alive(true);
                for (int n = 0; !stop; ++n) {
                    // Stays within 1 to 9, the range checked after the kill: n = 8 and w = 3 give
                    // 1 + 11 % 9 = 3. At the same n the four writers send different values.
                    const int hor = 1 + (n + w) % 9;
                    (void)api.Post(
                        "/api/ledstrip/set",
                        R"({"on":true,"hor":)" + std::to_string(hor) + R"(,"ver":3,"brightness":70})",
                        "application/json");
                }
            });
        // Varies the moment of the kill from 150 to 732 ms (round 3: 441 ms), so that it meets the
        // writes at different points.
        std::this_thread::sleep_for(std::chrono::milliseconds(150 + 97 * (round % 7)));
        // The writers are stopped only after the kill, so lumeno dies with requests still coming
        // in.
        kill(lumeno, SIGKILL);
        stop = true;
        for (auto& writer : writers) writer.join();
        ASSERT_TRUE(SimulatorRun::wait_for(
            [&] { return run.output().find("vidaxo ended with status") != std::string::npos; }, 20s))
            << run.output();
        run.stop(SIGTERM);

        const auto file = test_support::in_root("/etc/kvm/lumeno.toml");
        try {
            const auto settings = toml::parse_file(file.string());
            const auto hor = settings["strip"]["hor"].value<int64_t>();
            // The value is empty when the key is missing or doesn't hold a suitable number, so it
            // is checked before it is read.
            ASSERT_TRUE(hor) << round << "\n" << strip_settings();
            EXPECT_GE(*hor, 1);
            EXPECT_LE(*hor, 9);
        } catch (const toml::parse_error& error) {
            FAIL() << "round " << round << ": " << error.what() << "\n" << strip_settings();
        }
    }
    // Each round starts on the file the round before left; this extra run does so for the last
    // kill.
    SimulatorRun last("oled");
    ASSERT_TRUE(last.started());
    ASSERT_TRUE(serving("oled")) << last.output();
    auto state = api_client().Get("/api/ledstrip/get");
    ASSERT_TRUE(state);
    EXPECT_NE(state->body.find(R"("on":true)"), std::string::npos) << state->body;
    ASSERT_TRUE(last.stop(SIGTERM));
}

}  // namespace
