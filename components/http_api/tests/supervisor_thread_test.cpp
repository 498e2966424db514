/*
 * Runs a real SupervisorThread on a loopback port and checks how it stops, serves requests and
 * copes with a port already taken. The cases fill an InitReso through reso(), move it into start()
 * and stop the thread with need_exit in the process-wide store before joining. What the thread did
 * is read from the monitors' counters, from an HTTP reply and from the part of the shared log file
 * written since SetUp.
 */
#include "http_api/supervisor_thread.h"

#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <httplib.h>
#include <netinet/in.h>
#include <spdlog/spdlog.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <stdexcept>

#include "test_support/eventually.h"
#include "test_support/sandbox.h"
#include "tools/kv_store.h"
#include "tools/logger.h"

namespace {

using namespace std::chrono_literals;

// Stands in for a monitor that succeeds, returns an error code or throws, as the constructor's
// arguments choose.
class CountingMonitor : public IMonitor {
  public:
    explicit CountingMonitor(std::error_code answer = {}, bool throws = false)
        : answer_(answer), throws_(throws) {}
    std::error_code update() override {
        // Counted before the throw, so a round in which the monitor fails still shows in updates.
        ++updates;
        if (throws_) throw std::runtime_error("monitor broke");
        return answer_;
    }
    // Atomic because the supervisor's thread increments it while the test's thread polls it.
    std::atomic<int> updates{0};

  private:
    std::error_code answer_;
    bool throws_;
};

// Gives the fixed JSON that a GET of /api/state/get must bring back.
class StateHandler : public IHttpHandler {
  public:
    nlohmann::json get() override { return {{"state", 1}}; }
    std::expected<void, std::string> set(const nlohmann::json&) override { return {}; }
    std::string name() override { return "state"; }
};

class SupervisorThreadTest : public testing::Test {
  protected:
    void SetUp() override {
        log_file = test_support::in_root("/var/log/corvane/lumeno.log");
        LogSinkSettings::set(log_file.string(), 2 * 1024 * 1024, 3);
        // The shared file sink stays open for the whole process: a case reads only what it logged.
        log_start = flushed_log().size();
        spdlog::set_level(spdlog::level::debug);
        // The store outlives a case: a true left by the case before would stop the next supervisor
        // at once.
        KVStore::instance().set_bool("need_exit", false);
        registry.add(std::make_shared<StateHandler>());
    }
    SupervisorThread::InitReso reso(int port = 65501) {
        SupervisorThread::InitReso r;
        // Only a pointer is handed over. The fixture owns the registry and outlives the
        // supervisor, which is local to the test body.
        r.registry = &registry;
        r.log_level = "debug";
        r.log_type = "file";
        r.log_file = log_file.string();
        r.port = port;
        return r;
    }
    std::string log_text() { return flushed_log().substr(log_start); }
    std::string flushed_log() {
        // Loggers of the shared file flush it together.
        DefaultLogger2 flusher("flusher");
        flusher.init("debug", "file", "");
        flusher.get_logger()->flush();
        return test_support::read_file(log_file);
    }

    std::filesystem::path log_file;
    size_t log_start = 0;
    HttpHandlerRegistry registry;
};

// At once: a stop missed before the listener listens would hold the join for ever; the bound leaves a loaded
// machine room for a thread's start and a bind.
TEST_F(SupervisorThreadTest, PresetToStopEndsAtOnceEveryTime) {
    // One monitor serves all 100 rounds, so the final check for zero updates covers every round.
    auto monitor = std::make_shared<CountingMonitor>();
    for (int i = 0; i < 100; ++i) {
        // Set before start(), so the new thread finds the stop request already there.
        KVStore::instance().set_bool("need_exit", true);
        auto r = reso();
        r.monitors = {monitor};
        auto begin = std::chrono::steady_clock::now();
        SupervisorThread supervisor;
        supervisor.start(std::move(r));
        supervisor.join();
        ASSERT_LT(std::chrono::steady_clock::now() - begin, 5s) << "round " << i;
    }
    EXPECT_EQ(monitor->updates, 0);
}

TEST_F(SupervisorThreadTest, ServesTheApiAndRunsTheTasksInOrderUntilNeedExit) {
    auto first = std::make_shared<CountingMonitor>(std::make_error_code(std::errc::io_error));
    auto broken = std::make_shared<CountingMonitor>(std::error_code{}, true);
    auto last = std::make_shared<CountingMonitor>();
    std::atomic<int> extra{0};
    auto r = reso();
    r.monitors = {first, broken, last};
    r.tasks.push_back({"hihub", 100, [&extra] { ++extra; }});
    SupervisorThread supervisor;
    supervisor.start(std::move(r));

    // The last monitor can only reach three updates if neither the error code of the first nor the
    // exception of the second keeps later ones from running.
    EXPECT_TRUE(test_support::eventually([&] { return last->updates >= 3 && extra >= 3; }));
    httplib::Client client("127.0.0.1", 65501);
    auto reply = client.Get("/api/state/get");
    KVStore::instance().set_bool("need_exit", true);
    supervisor.join();

    // A failed ASSERT leaves the test body, so the reply is checked only after the supervisor has
    // been stopped and joined.
    ASSERT_TRUE(reply);
    EXPECT_EQ(reply->body, R"({"state":1})");
    EXPECT_GE(first->updates, 3);
    // Exact equality holds only after join(): in the middle of a round the first monitor may be
    // one update ahead of the last.
    EXPECT_EQ(first->updates, last->updates);
    EXPECT_GE(extra, 3);
    auto text = log_text();
    EXPECT_NE(text.find("[monitor_thread] [error] " + std::make_error_code(std::errc::io_error).message()),
              std::string::npos)
        << text;
    EXPECT_NE(text.find("[monitor_thread] [error] monitor update failed: monitor broke"), std::string::npos);
    EXPECT_NE(text.find("Starting HTTP server on 127.0.0.1:65501"), std::string::npos);
    auto stopping = text.find("Shutdown signal received. Stopping server...");
    auto stopped = text.find("HTTP server stopped");
    auto ended = text.find("Server thread terminated successfully");
    // A missing text gives npos, the largest size_t. With the last position known to be real, the
    // two comparisons below also prove that the earlier lines exist.
    ASSERT_NE(ended, std::string::npos);
    EXPECT_LT(stopping, stopped);
    EXPECT_LT(stopped, ended);
}

TEST_F(SupervisorThreadTest, APortInUseLeavesTheTasksRunning) {
    int holder = socket(AF_INET, SOCK_STREAM, 0);
    ASSERT_GE(holder, 0);
    // Another program's listener, with the address reuse that every server sets.
    int yes = 1;
    ASSERT_EQ(setsockopt(holder, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof yes), 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(65501);
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ASSERT_EQ(bind(holder, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
    // On Linux two sockets with SO_REUSEADDR may bind the same port while neither listens. It is
    // this listen() that makes the supervisor's bind fail.
    ASSERT_EQ(listen(holder, 1), 0);

    auto monitor = std::make_shared<CountingMonitor>();
    auto r = reso();
    r.monitors = {monitor};
    SupervisorThread supervisor;
    supervisor.start(std::move(r));
    EXPECT_TRUE(test_support::eventually([&] { return monitor->updates >= 3; }));
    KVStore::instance().set_bool("need_exit", true);
    supervisor.join();
    // Closed after the join, so the port stays taken for the supervisor's whole life.
    close(holder);

    EXPECT_GE(monitor->updates, 3);
    auto text = log_text();
    // The failed bind ends the listener before the stop, and a second line says why.
    const std::string stopped = "[error] HTTP server stopped\n";
    const std::string why = "[error] cannot listen on 127.0.0.1:65501: " +
                            std::make_error_code(std::errc::address_in_use).message() + "\n";
    ASSERT_NE(text.find(stopped), std::string::npos) << text;
    EXPECT_LT(text.find(stopped), text.find(why)) << text;
    // If the reason were missing, its position would be npos and this comparison would fail.
    EXPECT_LT(text.find(why), text.find("Shutdown signal received")) << text;
    EXPECT_EQ(text.find("[warning]"), std::string::npos) << text;
}

}  // namespace
