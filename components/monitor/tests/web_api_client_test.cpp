/*
 * Checks WebApiClient alone, and then as DefaultBasicMonitor uses it with the login from a
 * settings file. A local HTTPS service answers normally, redirects, stalls or sends too much, and
 * records the login header of the requests it handles. Plain sockets stand in for a proxy, an HTTP
 * target and a peer that never speaks TLS, so a test can tell whether the client connected or how
 * long it waited. The monitor tests write the settings file before the first cycle, run ten
 * updates and then look at the status, the recorded login, the file mode or the log.
 */
#include "monitor/web_api_client.h"

#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <spdlog/spdlog.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <mutex>
#include <vector>

#include "monitor/default_basic_monitor.h"
#include "recording_observer.h"
#include "test_https/https_test_server.h"
#include "test_support/eventually.h"
#include "test_support/hostile_toml.h"
#include "test_support/new_process.h"
#include "test_support/sandbox.h"

namespace {

using namespace std::chrono_literals;

// The monitor tests recognise this reply by 1280x720 and delay 7; its bitrate of 8000 falls in the
// EXTRA class.
constexpr const char* status_json =
    R"({"result": {"delay": 7, "streamer": {"source": {"resolution": {"width": 1280, "height": 720},
        "captured_fps": 50}, "stream": {"clients": 0, "queued_fps": 25}, "h264": {"bitrate": 8000,
        "real_bitrate": 7900}}}})";

// How long the misbehaving routes hold their answer: far past the client's time-out, so that a client that
// gets the answer did not give up.
constexpr auto stall_time = 10s;

// The web service: the status route and a few misbehaving ones, recording the login it is sent.
class WebService {
  public:
    // Set by the test thread and read by a handler thread, hence atomic.
    std::atomic<bool> stall_status = false;

    // The logins sent to the service. Stops it first: a handler may still be running after its client
    // has its reply or has given up.
    std::vector<std::string> authorizations() {
        // Because this stops the server, call it only after the last request of a test.
        server.stop();
        std::lock_guard guard(lock_);
        return authorizations_;
    }

  private:
    // A request without the header is recorded as an empty string, so "asked without a login"
    // differs from "never asked", which leaves the list empty.
    void record(const httplib::Request& req) {
        std::lock_guard guard(lock_);
        authorizations_.push_back(req.get_header_value("Authorization"));
    }

    // Made before the server and gone after it, for its handlers.
    std::mutex lock_;
    std::vector<std::string> authorizations_;
    test_https::HttpsTestServer server{[this](httplib::Server& routes) {
        routes.Get("/api/streamer/local", [this](const httplib::Request& req, httplib::Response& res) {
            record(req);
            // The login is recorded before the stall, so it is kept even if the client gives up.
            if (stall_status) server.stall(stall_time);
            res.set_content(status_json, "application/json");
        });
        routes.Get("/api/moved", [this](const httplib::Request& req, httplib::Response& res) {
            // A redirect that is followed leaves two entries, one from here and one from the
            // status route.
            record(req);
            res.set_redirect("/api/streamer/local");
        });
        routes.Get("/api/to-plain-http", [](const httplib::Request&, httplib::Response& res) {
            // The port must match the one the plain listener opens in the test that checks this
            // redirect.
            res.set_redirect("http://127.0.0.1:8080/api/streamer/local");
        });
        routes.Get("/api/missing", [](const httplib::Request&, httplib::Response& res) {
            res.status = 404;
            res.set_content("<html><body><h1>404 Not Found</h1></body></html>", "text/html");
        });
        routes.Get("/api/huge", [](const httplib::Request&, httplib::Response& res) {
            // One byte above the limit, the smallest reply that has to be refused.
            res.set_content(std::string(WebApiClient::max_reply_size + 1, ' '), "application/json");
        });
        routes.Get("/api/stalled", [this](const httplib::Request&, httplib::Response& res) {
            server.stall(stall_time);
            res.set_content(status_json, "application/json");
        });
    }};
};

// Uses the steady clock, so a change of the system time during a test cannot distort the measured
// wait.
std::chrono::milliseconds elapsed_since(std::chrono::steady_clock::time_point start) {
    return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start);
}

// Three logins are expected from two fetches: one for the direct call and two for the redirected
// one, since the login goes along to the second request on the same host. The password has a colon
// of its own, which Basic authentication allows because the user name ends at the first colon.
TEST(WebApiClient, SendsTheLoginAndFollowsRedirects) {
    WebService service;
    WebApiClient client({"admin", "p@ss:word"});
    auto direct = client.fetch_api("streamer/local");
    ASSERT_TRUE(direct) << direct.error();
    EXPECT_EQ(*direct, status_json);
    auto moved = client.fetch_api("moved");
    ASSERT_TRUE(moved) << moved.error();
    EXPECT_EQ(*moved, status_json);
    EXPECT_EQ(service.authorizations(), std::vector<std::string>(3, "Basic YWRtaW46cEBzczp3b3Jk"));
}

TEST(WebApiClient, AnEmptyUserSendsNoLogin) {
    WebService service;
    ASSERT_TRUE(WebApiClient({"", "ignored"}).fetch_api("streamer/local"));
    // One entry that is empty: the request arrived, but had no Authorization header, although a
    // password was given.
    EXPECT_EQ(service.authorizations(), std::vector<std::string>{""});
}

// The HTTP status does not decide success: the body of a 404 is handed back like any other. Only a
// transfer that breaks off fails, here through the size limit or a redirect to plain HTTP.
TEST(WebApiClient, AnswersAnyBodyButRefusesBadTransfers) {
    WebService service;
    WebApiClient client({"admin", "pw"});
    auto page = client.fetch_api("missing");
    ASSERT_TRUE(page);
    EXPECT_NE(page->find("404 Not Found"), std::string::npos);
    for (const char* endpoint : {"huge", "to-plain-http"}) {
        auto failed = client.fetch_api(endpoint);
        ASSERT_FALSE(failed) << endpoint;
        EXPECT_EQ(failed.error(), "curl failed") << endpoint;
    }
}

// A listener on loopback that only counts the connections made to it.
class CountingListener {
  public:
    explicit CountingListener(int port) {
        // Non-blocking, so that counting can empty the queue and return instead of waiting for a
        // connection that may never come.
        fd_ = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_port = htons(static_cast<uint16_t>(port));
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        // The outcome is kept for the test to check, because an ASSERT cannot be used in a
        // constructor. Once listening, the kernel completes connections in the backlog without an
        // accept, so they can be counted afterwards.
        listening_ =
            bind(fd_, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0 && listen(fd_, 8) == 0;
    }
    // The destructor closes the descriptor, so a copy would close it a second time.
    CountingListener(const CountingListener&) = delete;
    CountingListener& operator=(const CountingListener&) = delete;
    ~CountingListener() { close(fd_); }

    bool listening() const { return listening_; }
    int connections() {
        // Takes the connections waiting in the queue and stops when accept4 returns -1, which it
        // does at once on an empty queue. The total is kept in the object, so a later call adds to
        // it.
        for (int fd; (fd = accept4(fd_, nullptr, nullptr, SOCK_CLOEXEC)) >= 0;) {
            close(fd);
            ++connections_;
        }
        return connections_;
    }

  private:
    int fd_ = -1;
    bool listening_ = false;
    int connections_ = 0;
};

TEST(WebApiClient, ARedirectToPlainHttpIsNotFollowed) {
    WebService service;
    CountingListener plain(8080);
    // If the port could not be opened, the zero count below would prove nothing.
    ASSERT_TRUE(plain.listening());
    auto failed = WebApiClient({"admin", "pw"}).fetch_api("to-plain-http");
    ASSERT_FALSE(failed);
    // A failed fetch alone could also come from a refused connection. With a listener ready on the
    // target port, a count of zero shows that the client did not even try.
    EXPECT_EQ(plain.connections(), 0);
}

// Covers the lower-case and upper-case names that curl looks up for an HTTPS request. The listener
// never answers as a proxy, so the fetch can succeed only by going direct, and the count shows
// that no attempt was made through it.
TEST(WebApiClient, AProxyFromTheEnvironmentIsNeverUsed) {
    WebService service;
    CountingListener proxy(3128);
    ASSERT_TRUE(proxy.listening());
    for (const char* name : {"https_proxy", "HTTPS_PROXY", "all_proxy", "ALL_PROXY"}) {
        setenv(name, "http://127.0.0.1:3128", 1);
    }
    auto direct = WebApiClient({"admin", "pw"}).fetch_api("streamer/local");
    ASSERT_TRUE(direct) << direct.error();
    EXPECT_EQ(*direct, status_json);
    EXPECT_EQ(proxy.connections(), 0);
}

// No service is started here, so the connection itself fails; the error text is the same as for a
// broken transfer.
TEST(WebApiClient, UnreachableServiceFails) {
    auto failed = WebApiClient({"admin", "pw"}).fetch_api("streamer/local");
    ASSERT_FALSE(failed);
    EXPECT_EQ(failed.error(), "curl failed");
}

TEST(WebApiClient, AStalledServiceIsGivenUpWithinTheTimeOut) {
    WebService service;
    auto start = std::chrono::steady_clock::now();
    auto failed = WebApiClient({"admin", "pw"}).fetch_api("stalled");
    // Taken right after the fetch, so the checks that follow do not count toward the time.
    auto took = elapsed_since(start);
    ASSERT_FALSE(failed);
    EXPECT_EQ(failed.error(), "curl failed");
    // The lower bound shows that the client waited for its time-out and did not fail early for
    // another reason; 50 ms allows for timer differences. The upper bound shows that it gave up
    // before the answer was due.
    EXPECT_GE(took, WebApiClient::timeout - 50ms);
    EXPECT_LT(took, stall_time);
}

TEST(WebApiClient, APeerThatNeverCompletesTheHandshakeIsGivenUpWithinTheTimeOut) {
    // Connections complete in the backlog, but nothing ever answers the TLS hello.
    int listener = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    ASSERT_GE(listener, 0);
    // As the HTTPS fixture does, so that its connections left in TIME_WAIT do not block the port.
    int reuse = 1;
    setsockopt(listener, SOL_SOCKET, SO_REUSEPORT, &reuse, sizeof reuse);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    // The port the client connects to, so no WebService may be running in this test.
    address.sin_port = htons(443);
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ASSERT_EQ(bind(listener, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
    // Nothing calls accept, yet the client's TCP connect succeeds. It is then left waiting in the
    // TLS handshake, a different phase from the stalled reply above.
    ASSERT_EQ(listen(listener, 4), 0);
    auto start = std::chrono::steady_clock::now();
    auto failed = WebApiClient({"admin", "pw"}).fetch_api("streamer/local");
    auto took = elapsed_since(start);
    // Closed before the checks, since a failed ASSERT returns at once and would leave the port
    // taken.
    close(listener);
    ASSERT_FALSE(failed);
    EXPECT_GE(took, WebApiClient::timeout - 50ms);
    EXPECT_LT(took, test_support::patience) << "not the transfer library's own minutes-long connect time-out";
}

// Prepares the sandbox for tests that go through the monitor. The settings file is not written
// here, so each test decides whether it exists and what it holds.
class MonitorRequest : public testing::Test {
  protected:
    void SetUp() override {
        // This content is what later shows up as the server type "PiKVM".
        test_support::write_file(test_support::in_root("/etc/kvm/server.txt"), "pikvm\n");
    }

    // Runs one cycle with an observer of its own and hands back the status. It uses EXPECT because
    // ASSERT cannot leave a function that returns a value; if nothing arrived, the caller gets a
    // default status and the test is already marked as failed.
    BasicStatus cycle(DefaultBasicMonitor& monitor) {
        auto observer = std::make_shared<RecordingObserver>();
        monitor.add_observer("test", observer);
        run_cycle(monitor);
        monitor.remove_observer("test");
        EXPECT_EQ(observer->received.size(), 1u);
        return observer->received.empty() ? BasicStatus{} : observer->received.back();
    }

    std::filesystem::path login_file = test_support::in_root("/etc/kvm/lumeno_web.toml");
};

TEST_F(MonitorRequest, TheMonitorSendsTheLoginOfItsSettingsFile) {
    WebService service;
    // The file has to be in place before the monitor is made and run, or it would be created with
    // an empty login.
    test_support::write_file(login_file, "web_api_user = \"viewer\"\nweb_api_password = \"s3cr3t-Pa55\"\n");
    DefaultBasicMonitor monitor;
    auto status = cycle(monitor);
    EXPECT_EQ(status.resolution, "1280x720");
    EXPECT_EQ(status.quality, "EXTRA");
    EXPECT_EQ(status.delay, 7);
    // A single entry also shows that the ten updates of a cycle make only one request.
    EXPECT_EQ(service.authorizations(), std::vector<std::string>{"Basic dmlld2VyOnMzY3IzdC1QYTU1"});
}

// The cycle still succeeds without a login, and the file left behind has both keys ready to be
// filled in.
TEST_F(MonitorRequest, AMissingSettingsFileIsCreatedRootOnlyWithAnEmptyLogin) {
    WebService service;
    DefaultBasicMonitor monitor;
    EXPECT_EQ(cycle(monitor).resolution, "1280x720");
    EXPECT_EQ(service.authorizations(), std::vector<std::string>{""});

    struct stat info {};
    ASSERT_EQ(stat(login_file.c_str(), &info), 0);
    // The mask drops the file type but keeps the set-id and sticky bits, so the comparison covers
    // the full mode.
    EXPECT_EQ(info.st_mode & 07777, 0600u);
    auto text = test_support::read_file(login_file);
    EXPECT_NE(text.find("web_api_user = \"\"\n"), std::string::npos) << text;
    EXPECT_NE(text.find("web_api_password = \"\"\n"), std::string::npos) << text;
}

// The shared file sink is made once in a process, by its first "file" logger: a case that reads what it
// wrote runs in a new process, so that the sink is its own.
TEST_F(MonitorRequest, ASettingsFileOpenToOtherUsersIsClosedToThemBeforeItIsUsed) {
    test_support::in_new_process([&] {
        auto log_file = test_support::in_root("/var/log/lumeno.log");
        // Has to come before init, as the shared sink takes its settings when the first file
        // logger makes it.
        LogSinkSettings::set(log_file.string(), 1024 * 1024, 1);
        WebService service;
        test_support::write_file(login_file,
                                 "web_api_user = \"viewer\"\nweb_api_password = \"s3cr3t-Pa55\"\n");
        // Gives group and others read access, the state the monitor is expected to correct.
        ASSERT_EQ(chmod(login_file.c_str(), 0644), 0);
        DefaultBasicMonitor monitor;
        monitor.init("debug", "file", log_file.string());
        cycle(monitor);
        // Log lines may still be buffered; without the flush the file read below could miss them.
        monitor.get_logger()->flush();

        struct stat info {};
        ASSERT_EQ(stat(login_file.c_str(), &info), 0);
        EXPECT_EQ(info.st_mode & 07777, 0600u);
        // The login is still used after the mode is corrected; the file is not rejected for having
        // been open.
        EXPECT_EQ(service.authorizations(), std::vector<std::string>{"Basic dmlld2VyOnMzY3IzdC1QYTU1"});
        EXPECT_NE(
            test_support::read_file(log_file).find("lumeno_web.toml was open to other users; made it 0600"),
            std::string::npos);
    });
}

// The user line is valid by itself, but the file is refused as a whole, so no part of the login is
// sent. The request is still made and the status is filled in from its reply.
TEST_F(MonitorRequest, ASettingsFileNestedTooDeepSendsNoLogin) {
    WebService service;
    test_support::write_file(login_file, "web_api_user = \"viewer\"\n" + test_support::deep_dotted_key());
    DefaultBasicMonitor monitor;
    EXPECT_EQ(cycle(monitor).resolution, "1280x720");
    EXPECT_EQ(service.authorizations(), std::vector<std::string>{""});
}

TEST_F(MonitorRequest, AStalledServiceHoldsTheCycleNoLongerThanTheTimeOut) {
    WebService service;
    // Set before the first update, so the one request of the cycle is held.
    service.stall_status = true;
    DefaultBasicMonitor monitor;
    auto observer = std::make_shared<RecordingObserver>();
    monitor.add_observer("ui", observer);
    // The first nine updates do not run a cycle. They stay outside the measurement, so the time
    // below is that of the tenth update with its request.
    for (int i = 0; i < 9; ++i) monitor.update();
    auto start = std::chrono::steady_clock::now();
    monitor.update();
    EXPECT_LT(elapsed_since(start), stall_time);
    ASSERT_EQ(observer->received.size(), 1u);
    // The time-out costs only the stream fields; the server type comes from the local file and is
    // reported in the same status.
    EXPECT_EQ(observer->received[0].resolution, "0x0");
    EXPECT_EQ(observer->received[0].server_type, "PiKVM");
}

// In a new process: the case reads its own file sink (above).
TEST_F(MonitorRequest, ThePasswordAppearsInNoLogLine) {
    test_support::in_new_process([&] {
        auto log_file = test_support::in_root("/var/log/lumeno.log");
        LogSinkSettings::set(log_file.string(), 1024 * 1024, 1);
        // Lets messages of all levels through, so that even the most detailed ones are searched.
        spdlog::set_level(spdlog::level::trace);
        const std::string password = "s3cr3t-Pa55";
        WebService service;
        // One valid file and three broken ones, since a parser or type error is likely to quote
        // the text it stopped at. The second lacks the closing quote, the third has no quotes at
        // all, and the fourth has a list where a text belongs and the password as its user name
        // too.
        const std::string files[] = {
            "web_api_user = \"viewer\"\nweb_api_password = \"" + password + "\"\n",
            "web_api_user = \"viewer\"\nweb_api_password = \"" + password + "\n",
            "web_api_user = \"viewer\"\nweb_api_password = " + password + "\n",
            "web_api_user = \"" + password + "\"\nweb_api_password = [\"" + password + "\"]\n",
        };
        for (const auto& file : files) {
            test_support::write_file(login_file, file);
            // A new monitor for each file, so that each one is read afresh; the log file is shared
            // and collects the lines of all four.
            DefaultBasicMonitor monitor;
            monitor.init("trace", "file", log_file.string());
            cycle(monitor);
            monitor.get_logger()->flush();
        }
        auto log = test_support::read_file(log_file);
        // The three positive checks come first: they show that the log was written and that the
        // syntax and type errors were reported. Without them an empty log would pass.
        EXPECT_NE(log.find("server type: PiKVM"), std::string::npos) << log;
        EXPECT_NE(log.find("lumeno_web.toml (line 2)"), std::string::npos) << log;
        EXPECT_NE(log.find("web_api_password is not a text"), std::string::npos) << log;
        // The two halves are searched separately, so a message that quotes only part of the
        // password is caught as well.
        EXPECT_EQ(log.find("s3cr3t"), std::string::npos) << log;
        EXPECT_EQ(log.find("Pa55"), std::string::npos) << log;
    });
}

}  // namespace
