#include "http_api/local_http_server.h"

#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/ioctl.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <fstream>
#include <string>
#include <thread>

#include "connection_shutdown.h"
#include "slow_clients.h"
#include "test_support/eventually.h"

namespace {

using namespace std::chrono_literals;
using test_support::eventually;
using Clock = std::chrono::steady_clock;

constexpr int kPort = 65501;

class EchoHandler : public IHttpHandler {
  public:
    nlohmann::json get() override { return {{"on", true}}; }
    std::expected<void, std::string> set(const nlohmann::json&) override { return {}; }
    std::string name() override { return "echo"; }
};

// A client on a bare socket, which can write a request as slowly as it likes.
class RawClient {
  public:
    RawClient() {
        fd_ = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_port = htons(kPort);
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        connected_ = connect(fd_, reinterpret_cast<sockaddr*>(&address), sizeof(address)) == 0;
    }
    RawClient(const RawClient&) = delete;
    RawClient& operator=(const RawClient&) = delete;
    ~RawClient() { close(fd_); }

    bool connected() const { return connected_; }
    bool send_text(const std::string& text) {
        return send(fd_, text.data(), text.size(), MSG_NOSIGNAL) == static_cast<ssize_t>(text.size());
    }
    // The reply's status line, or empty when the server closed without one.
    std::string status_line() {
        std::string reply;
        char buffer[512];
        while (reply.find("\r\n") == std::string::npos) {
            ssize_t n = recv(fd_, buffer, sizeof(buffer), 0);
            if (n <= 0) break;
            reply.append(buffer, static_cast<size_t>(n));
        }
        return reply.substr(0, reply.find("\r\n"));
    }
    // What the server sends until it closes the connection or begins a second reply.
    std::string replies_until_closed() {
        std::string replies;
        char buffer[512];
        while (replies.find("HTTP/", 1) == std::string::npos) {
            ssize_t n = recv(fd_, buffer, sizeof(buffer), 0);
            if (n <= 0) break;
            replies.append(buffer, static_cast<size_t>(n));
        }
        return replies;
    }

  private:
    int fd_ = -1;
    bool connected_ = false;
};

// The process's peak resident size in KiB since the last reset_peak_memory().
long peak_memory_kib() {
    std::ifstream status("/proc/self/status");
    for (std::string line; std::getline(status, line);)
        if (line.starts_with("VmHWM:")) return std::stol(line.substr(6));
    return -1;
}

// Lowers the peak resident size to the present one.
bool reset_peak_memory() {
    std::ofstream clear("/proc/self/clear_refs");
    clear << "5";
    clear.flush();
    return clear.good();
}

constexpr const char* kRequestLine = "GET /api/echo/get HTTP/1.1\r\n";

// A header line of `width` bytes, CRLF included.
std::string header_line(int i, size_t width) {
    std::string name = "X-" + std::to_string(i) + ": ";
    return name + std::string(width - name.size() - 2, 'a') + "\r\n";
}

// A request head: the request line, `lines` header lines of `width` bytes and the blank line.
std::string request_head(int lines, size_t width) {
    std::string head = kRequestLine;
    for (int i = 0; i < lines; ++i) head += header_line(i, width);
    return head + "\r\n";
}

// A request head of `bytes` bytes in all, its header lines 4 to 8 KiB long.
std::string head_of_bytes(size_t bytes) {
    size_t left = bytes - request_head(0, 0).size();
    std::string head = kRequestLine + header_line(0, 4096 + left % 4096);
    for (size_t i = 1; i < left / 4096; ++i) head += header_line(static_cast<int>(i), 4096);
    return head + "\r\n";
}

// How many connections the server on kPort holds.
int accepted_connections() {
    int count = 0;
    for_each_accepted_connection(htonl(INADDR_LOOPBACK), kPort, [&count](int) { ++count; });
    return count;
}

// Whether the server on kPort holds a single connection and has read all that its client sent: its thread is
// then inside the request, waiting for the rest.
bool reading_a_request() {
    int count = 0;
    bool all_read = true;
    for_each_accepted_connection(htonl(INADDR_LOOPBACK), kPort, [&](int fd) {
        int unread = -1;
        ++count;
        all_read = all_read && ioctl(fd, FIONREAD, &unread) == 0 && unread == 0;
    });
    return count == 1 && all_read;
}

// Each of the slow clients is held by the server or was closed.
bool all_held_or_closed(SlowClients& slow, int clients) {
    return eventually([&] { return slow.closed_by_server() + accepted_connections() >= clients; });
}

class LocalHttpServerLimits : public testing::Test {
  protected:
    void SetUp() override {
        registry.add(std::make_shared<EchoHandler>());
        ASSERT_TRUE(server.start(kPort));
    }
    // How long a stop takes.
    std::chrono::steady_clock::duration stop_time() {
        auto begin = std::chrono::steady_clock::now();
        server.stop();
        return std::chrono::steady_clock::now() - begin;
    }

    HttpHandlerRegistry registry;
    LocalHttpServer server{registry, std::make_shared<spdlog::logger>("http_server_thread")};
};

TEST_F(LocalHttpServerLimits, AStopDoesNotWaitForAClientThatTricklesItsBody) {
    RawClient client;
    ASSERT_TRUE(client.connected());
    ASSERT_TRUE(client.send_text("POST /api/echo/set HTTP/1.1\r\nHost: x\r\nContent-Length: 200\r\n\r\n{"));
    std::atomic<bool> trickling{true};
    std::thread trickle([&] {
        for (int i = 0; i < 100 && trickling && client.send_text(" "); ++i)
            std::this_thread::sleep_for(100ms);
    });
    ASSERT_TRUE(eventually(reading_a_request));
    // Below the request time, which would end the trickle even if the stop did not.
    EXPECT_LT(stop_time(), 500ms);
    trickling = false;
    trickle.join();
}

TEST_F(LocalHttpServerLimits, AStopDoesNotWaitForAnIdleKeptAliveConnection) {
    httplib::Client client("127.0.0.1", kPort);
    client.set_keep_alive(true);
    auto reply = client.Get("/api/echo/get");
    ASSERT_TRUE(reply);
    EXPECT_EQ(reply->status, 200);
    EXPECT_LT(stop_time(), 500ms);
}

TEST_F(LocalHttpServerLimits, AStopDoesNotWaitForAClientThatNeverEndsItsHeaders) {
    RawClient client;
    ASSERT_TRUE(client.connected());
    ASSERT_TRUE(client.send_text("GET /api/echo/get HTTP/1.1\r\n"));
    ASSERT_TRUE(eventually(reading_a_request));
    EXPECT_LT(stop_time(), 500ms);
}

TEST_F(LocalHttpServerLimits, TricklingAndIdleClientsDoNotHoldUpAnotherClient) {
    // More slow clients than the server has resident threads; each one alone would hold a thread for
    // far longer than the other client waits.
    SlowClients slow(kPort, 8, 100);
    ASSERT_EQ(slow.connected(), 108);
    ASSERT_TRUE(all_held_or_closed(slow, 108));
    httplib::Client client("127.0.0.1", kPort);
    client.set_read_timeout(10s);
    for (int i = 0; i < 3; ++i) {
        auto reply = client.Get("/api/echo/get");
        ASSERT_TRUE(reply) << i;
        EXPECT_EQ(reply->status, 200);
    }
}

TEST_F(LocalHttpServerLimits, ARequestThatTricklesIsClosedAfterTheRequestTime) {
    struct Case {
        const char* what;
        std::string start;
    } cases[] = {
        {"head", "GET /api/echo/get HTTP/1.1\r\nX-Slow: "},
        {"body", "POST /api/echo/set HTTP/1.1\r\nHost: x\r\nContent-Length: 1000\r\n\r\n\""},
    };
    for (const auto& c : cases) {
        RawClient client;
        ASSERT_TRUE(client.connected());
        ASSERT_TRUE(client.send_text(c.start));
        // A byte every 100 ms, for far longer than the request time.
        std::atomic<bool> ended{false};
        std::thread trickle([&] {
            for (int i = 0; i < 200 && !ended && client.send_text("a"); ++i)
                std::this_thread::sleep_for(100ms);
        });
        EXPECT_EQ(client.status_line(), "") << c.what;
        ended = true;
        trickle.join();
    }
}

TEST_F(LocalHttpServerLimits, ARequestIsAnsweredWhileTricklersHoldEveryThread) {
    constexpr int kTricklers = LocalHttpServer::kThreadLimit + 2;
    SlowClients slow(kPort, kTricklers, 0);
    ASSERT_EQ(slow.connected(), kTricklers);
    ASSERT_TRUE(all_held_or_closed(slow, kTricklers));
    // Accepted after all of them, which hold their threads from their first bytes on: it waits for one
    // that the request time frees, long before their minute of trickling is over.
    httplib::Client client("127.0.0.1", kPort);
    client.set_read_timeout(5 * LocalHttpServer::kRequestTime);
    auto reply = client.Get("/api/echo/get");
    ASSERT_TRUE(reply);
    EXPECT_EQ(reply->status, 200);
}

TEST_F(LocalHttpServerLimits, ARefusedRequestLineEndsItsConnection) {
    RawClient client;
    ASSERT_TRUE(client.connected());
    std::atomic<bool> ended{false};
    std::thread sender([&] {
        for (int i = 0; i < 40 && !ended && client.send_text("x\r\n"); ++i)
            std::this_thread::sleep_for(500ms);
    });
    const std::string replies = client.replies_until_closed();
    EXPECT_TRUE(replies.starts_with("HTTP/1.1 400 Bad Request\r\n")) << replies;
    EXPECT_EQ(replies.find("HTTP/", 1), std::string::npos) << "a second reply: " << replies;
    EXPECT_NE(replies.find("\r\nConnection: close\r\n"), std::string::npos) << replies;
    ended = true;
    sender.join();
}

// A head the parser refuses ends its connection, and its answer says so and only so.
TEST_F(LocalHttpServerLimits, ARefusedHeadIsAnsweredWithConnectionCloseAlone) {
    struct Case {
        const char* what;
        std::string head;
        const char* status;
    } cases[] = {
        {"a request line", "x\r\n", "HTTP/1.1 400 Bad Request"},
        {"a method", "BREW /api/echo/get HTTP/1.1\r\n\r\n", "HTTP/1.1 400 Bad Request"},
        {"a long target", "GET /" + std::string(8192, 'a') + " HTTP/1.1\r\n\r\n",
         "HTTP/1.1 414 URI Too Long"},
        {"a range", "GET /api/echo/get HTTP/1.1\r\nRange: bytes=z\r\n\r\n",
         "HTTP/1.1 416 Range Not Satisfiable"},
    };
    for (const auto& c : cases) {
        RawClient client;
        ASSERT_TRUE(client.connected());
        ASSERT_TRUE(client.send_text(c.head));
        const std::string reply = client.replies_until_closed();
        EXPECT_TRUE(reply.starts_with(std::string(c.status) + "\r\n")) << c.what << ": " << reply;
        EXPECT_NE(reply.find("\r\nConnection: close\r\n"), std::string::npos) << c.what << ": " << reply;
        EXPECT_EQ(reply.find("Keep-Alive"), std::string::npos) << c.what << ": " << reply;
        EXPECT_EQ(reply.find("\r\nConnection:"), reply.rfind("\r\nConnection:")) << c.what << ": " << reply;
    }
}

TEST_F(LocalHttpServerLimits, ARequestIsAnsweredBesideClientsSendingRefusedLines) {
    constexpr int kSenders = LocalHttpServer::kThreadLimit + 2;
    SlowClients senders(kPort, kSenders, 0, {"x\r\n", "x\r\n", 500ms});
    ASSERT_EQ(senders.connected(), kSenders);
    ASSERT_TRUE(all_held_or_closed(senders, kSenders));
    const auto held = Clock::now();
    httplib::Client client("127.0.0.1", kPort);
    client.set_read_timeout(5s);
    auto reply = client.Get("/api/echo/get");
    ASSERT_TRUE(reply);
    EXPECT_EQ(reply->status, 200);
    EXPECT_LT(Clock::now() - held, 1s);
}

TEST(LocalHttpServerWaiting, ConnectionsBeyondTheWaitingOnesAreClosedAtOnce) {
    HttpHandlerRegistry registry;
    registry.add(std::make_shared<EchoHandler>());
    LocalHttpServer server(registry, std::make_shared<spdlog::logger>("http_server_thread"));
    // Slow requests are given all the time they need: only the waiting limit closes them.
    server.set_request_time(10min);
    constexpr int kWaiting = 2;
    server.set_waiting_connections(kWaiting);
    ASSERT_TRUE(server.start(kPort));
    constexpr int kHeld = LocalHttpServer::kThreadLimit + kWaiting;
    constexpr int kClients = kHeld + 20;
    SlowClients slow(kPort, kClients, 0);
    ASSERT_EQ(slow.connected(), kClients);
    EXPECT_TRUE(all_held_or_closed(slow, kClients));
    EXPECT_LE(accepted_connections(), kHeld);
    EXPECT_GE(slow.closed_by_server(), kClients - kHeld);
}

TEST_F(LocalHttpServerLimits, AKeptConnectionServesManyRequests) {
    httplib::Client client("127.0.0.1", kPort);
    client.set_keep_alive(true);
    for (int i = 0; i < 50; ++i) {
        auto reply = client.Get("/api/echo/get");
        ASSERT_TRUE(reply) << i;
        EXPECT_NE(reply->get_header_value("Connection"), "close") << i;
    }
}

TEST_F(LocalHttpServerLimits, BodiesAreLimitedBeforeTheyAreRead) {
    httplib::Client client("127.0.0.1", kPort);
    struct Case {
        size_t bytes;
        int status;
    } cases[] = {{LocalHttpServer::kMaxBodyBytes, 200}, {LocalHttpServer::kMaxBodyBytes + 1, 413}};
    for (const auto& c : cases) {
        std::string body(c.bytes, 'a');  // one JSON string
        body.front() = body.back() = '"';
        auto reply = client.Post("/api/echo/set", body, "application/json");
        ASSERT_TRUE(reply) << c.bytes;
        EXPECT_EQ(reply->status, c.status) << c.bytes;
        if (c.status == 413) {
            EXPECT_EQ(reply->body, R"({"error": "request too large"})");
        }
    }
}

TEST_F(LocalHttpServerLimits, AHugeDeclaredBodyIsRefusedAtOnce) {
    RawClient client;
    ASSERT_TRUE(client.connected());
    ASSERT_TRUE(
        client.send_text("POST /api/echo/set HTTP/1.1\r\nHost: x\r\nContent-Length: 1073741824\r\n\r\n"));
    EXPECT_EQ(client.status_line(), "HTTP/1.1 413 Payload Too Large");
}

TEST_F(LocalHttpServerLimits, ABodyOfUnstatedLengthIsRefused) {
    RawClient client;
    ASSERT_TRUE(client.connected());
    ASSERT_TRUE(
        client.send_text("POST /api/echo/set HTTP/1.1\r\nHost: x\r\nTransfer-Encoding: chunked\r\n\r\n"
                         "4\r\n\"ab\"\r\n"));
    EXPECT_EQ(client.status_line(), "HTTP/1.1 411 Length Required");
}

TEST_F(LocalHttpServerLimits, HeadsAreLimitedInLinesAndBytes) {
    struct Case {
        const char* what;
        std::string head;
        std::string status;
    } cases[] = {
        {"most lines", request_head(LocalHttpServer::kMaxHeaderLines, 12), "HTTP/1.1 200 OK"},
        {"a line too many", request_head(LocalHttpServer::kMaxHeaderLines + 1, 12),
         "HTTP/1.1 431 Request Header Fields Too Large"},
        {"most bytes", head_of_bytes(LocalHttpServer::kMaxHeadBytes), "HTTP/1.1 200 OK"},
        {"a byte too many", head_of_bytes(LocalHttpServer::kMaxHeadBytes + 1),
         "HTTP/1.1 431 Request Header Fields Too Large"},
    };
    for (const auto& c : cases) {
        RawClient client;
        ASSERT_TRUE(client.connected());
        client.send_text(c.head);
        EXPECT_EQ(client.status_line(), c.status) << c.what << ", " << c.head.size() << " bytes";
    }
}

TEST_F(LocalHttpServerLimits, EndlessHeadersAreRefusedBeforeTheyTakeTheMemory) {
    // Short header lines that never end in the blank line: stored, each would cost a few times its size.
    std::string lines;
    while (lines.size() < 1024 * 1024) lines += "X: 1\r\n";
    RawClient client;
    ASSERT_TRUE(client.connected());
    ASSERT_TRUE(client.send_text("GET /api/echo/get HTTP/1.1\r\n"));
    ASSERT_TRUE(reset_peak_memory());
    [[maybe_unused]] const long before = peak_memory_kib();
    client.send_text(lines);
    EXPECT_EQ(client.status_line(), "HTTP/1.1 431 Request Header Fields Too Large");
#if !defined(__SANITIZE_THREAD__)
    // Under ThreadSanitizer the shadow of every page touched counts in the peak as well.
    EXPECT_LT(peak_memory_kib() - before, 4 * 1024);
#endif
}

}  // namespace
