/*
 * Runs a real LocalHttpServer on loopback and checks what clients and the log see of it. The
 * fixture registers three handlers, one that behaves, one that throws and one whose state cannot
 * be serialized, and starts the server anew for each test. The later tests build their own servers
 * to check how a port is taken and given back. Those that listen use port 65501 like the fixture,
 * so the tests cannot run side by side on one host.
 */
#include "http_api/api_routes.h"

#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <stdexcept>

#include "http_api/local_http_server.h"
#include "test_support/log_lines.h"

namespace {

using nlohmann::json;

// Answers its state, accepts a set only of {"ok": true} and keeps the last request it was given.
class StubHandler : public IHttpHandler {
  public:
    json get() override { return {{"on", false}, {"hor", 5}, {"name", "Wohnzimmer \u00e4"}}; }
    std::expected<void, std::string> set(const json& request) override {
        last_request = request;
        // A GET arrives here as null, on which value() would throw, so the type is checked first.
        if (request.is_object() && request.value("ok", false)) return {};
        return std::unexpected(std::string("refused"));
    }
    std::string name() override { return "stub"; }
    // A marker that no test sends as a body: if it is still there after a request, set was not
    // called.
    json last_request = "untouched";
};

// Fails by exception in both operations, with a standard exception from get and one of the JSON
// library from set, so that both kinds are seen to become a 500.
class ThrowingHandler : public IHttpHandler {
  public:
    json get() override { throw std::runtime_error("get broke"); }
    std::expected<void, std::string> set(const json& request) override {
        // For the body {} the lookup of "missing" throws, so no error value is ever returned.
        return std::unexpected(request.at("missing").get<std::string>());
    }
    std::string name() override { return "throws"; }
};

// A state that is not valid UTF-8 cannot be dumped.
class BadTextHandler : public IHttpHandler {
  public:
    // The handler itself succeeds; the exception comes later, when its state is turned into text.
    json get() override { return {{"name", "\xff\xfe"}}; }
    std::expected<void, std::string> set(const json&) override { return {}; }
    std::string name() override { return "badtext"; }
};

class ApiRoutesTest : public testing::Test {
  protected:
    void SetUp() override {
        // Handlers are added before the server starts, because the registry is read from the
        // server's threads without a lock.
        registry.add(stub);
        registry.add(std::make_shared<ThrowingHandler>());
        registry.add(std::make_shared<BadTextHandler>());
        logger = std::make_shared<spdlog::logger>("http_server_thread", log);
        logger->set_level(spdlog::level::debug);
        server = std::make_unique<LocalHttpServer>(registry, logger);
        // A failure here skips the test body but still runs TearDown, where stop returns at once
        // for a server that has no listener.
        ASSERT_TRUE(server->start(65501));
        client = std::make_unique<httplib::Client>("127.0.0.1", server->port());
    }
    void TearDown() override { server->stop(); }

    std::shared_ptr<StubHandler> stub = std::make_shared<StubHandler>();
    HttpHandlerRegistry registry;
    // The listener's thread logs its start while the test goes on.
    std::shared_ptr<test_support::LogText> log = std::make_shared<test_support::LogText>();
    std::shared_ptr<spdlog::logger> logger;
    // Declared after the registry, so it is destroyed before it: the server's routes hold a
    // reference to the registry.
    std::unique_ptr<LocalHttpServer> server;
    std::unique_ptr<httplib::Client> client;
};

// A handler's own refusal is a 200 with status "err"; 4xx is kept for bodies that do not parse and
// paths that match nothing. The broken body sent to get shows that the body is checked even where
// the handler makes no use of it. Replies are compared as exact text: the JSON library sorts the
// keys, so "hor" comes before "on" although the stub lists "on" first.
TEST_F(ApiRoutesTest, AnswersEachCaseWithItsStatusAndBody) {
    struct Case {
        const char* method;
        const char* path;
        const char* body;
        int status;
        const char* reply;
    } cases[] = {
        {"GET", "/api/stub/get", nullptr, 200, R"({"hor":5,"name":"Wohnzimmer ä","on":false})"},
        {"POST", "/api/stub/get", R"({"x": 1})", 200, R"({"hor":5,"name":"Wohnzimmer ä","on":false})"},
        {"POST", "/api/stub/set", R"({"ok": true})", 200, R"({"status":"ok"})"},
        {"POST", "/api/stub/set", R"({"ok": false})", 200, R"({"message":"refused","status":"err"})"},
        {"GET", "/api/stub/set", nullptr, 200, R"({"message":"refused","status":"err"})"},
        {"POST", "/api/stub/get", "{", 400, R"({"error": "invalid JSON format"})"},
        {"POST", "/api/stub/set", "", 400, R"({"error": "invalid JSON format"})"},
        {"POST", "/api/stub/set", "{/* note */}", 400, R"({"error": "invalid JSON format"})"},
        {"POST", "/api/nosuch/get", "{}", 404, R"({"error": "invalid path"})"},
        {"GET", "/api/stub", nullptr, 404, R"({"error": "invalid path"})"},
        {"GET", "/api/stub/get/", nullptr, 404, R"({"error": "invalid path"})"},
        {"GET", "/api/stub/delete", nullptr, 404, R"({"error": "invalid path"})"},
        {"GET", "/api/throws/get", nullptr, 500, R"({"error": "internal server error"})"},
        {"POST", "/api/throws/set", "{}", 500, R"({"error": "internal server error"})"},
        {"GET", "/api/badtext/get", nullptr, 500, R"({"error": "internal server error"})"},
    };
    for (const auto& c : cases) {
        auto result = std::string(c.method) == "GET" ? client->Get(c.path)
                                                     : client->Post(c.path, c.body, "application/json");
        // A false result means that no response came at all, and reading its status would then be
        // invalid.
        ASSERT_TRUE(result) << c.method << " " << c.path;
        EXPECT_EQ(result->status, c.status) << c.method << " " << c.path;
        EXPECT_EQ(result->body, c.reply) << c.method << " " << c.path;
        EXPECT_EQ(result->get_header_value("Content-Type"), "application/json") << c.path;
    }
    // The server goes on after the failures.
    auto again = client->Get("/api/stub/get");
    ASSERT_TRUE(again);
    EXPECT_EQ(again->status, 200);
}

TEST_F(ApiRoutesTest, GetOfSetPassesNullAndPostPassesTheParsedBody) {
    ASSERT_TRUE(client->Get("/api/stub/set"));
    EXPECT_TRUE(stub->last_request.is_null());
    ASSERT_TRUE(client->Post("/api/stub/set", R"({"ok": true, "n": [1, 2]})", "application/json"));
    EXPECT_EQ(stub->last_request, json::parse(R"({"ok": true, "n": [1, 2]})"));
}

TEST_F(ApiRoutesTest, ABodyIsParsedAsExactlyItsBytes) {
    using namespace std::string_literals;
    // The s suffix keeps the NUL bytes. As plain literals these strings would end at the first
    // NUL, and the first one would become a valid body.
    const std::string refused[] = {
        "{\"ok\": true}\0"s,
        "{\"ok\": true}\0garbage"s,
        "\0{\"ok\": true}"s,
        "{\"ok\": \0true}"s,
        "{\"ok\": true, \"name\": \"a\0b\"}"s,
        "{\"ok\": true} x",
        "{\"ok\": true}}",
        "{\"ok\": true}{\"ok\": true}",
        "{\"ok\": true} 1",
    };
    for (const auto& body : refused) {
        // Set back in each round, so that the check below speaks for this body and not an earlier
        // one.
        stub->last_request = "untouched";
        auto result = client->Post("/api/stub/set", body, "application/json");
        ASSERT_TRUE(result) << testing::PrintToString(body);
        EXPECT_EQ(result->status, 400) << testing::PrintToString(body);
        EXPECT_EQ(result->body, R"({"error": "invalid JSON format"})") << testing::PrintToString(body);
        EXPECT_EQ(stub->last_request, "untouched") << testing::PrintToString(body);
    }
    // Whitespace around the text is part of JSON.
    auto result = client->Post("/api/stub/set", " \r\n{\"ok\": true}\t\n ", "application/json");
    ASSERT_TRUE(result);
    EXPECT_EQ(result->body, R"({"status":"ok"})");
    logger->flush();
    // The text {"ok": true} is 12 bytes long, so the NUL after it is byte 13, counted from one.
    EXPECT_NE(log->text().find("[POST] JSON parse error: NUL byte at byte 13 (Client: 127.0.0.1)"),
              std::string::npos)
        << log->text();
}

// {"ok": true, "deep": [[...0...]]} with the given number of nested levels in all, counting the outer
// object.
std::string nested_body(int levels, const char* open, const char* close) {
    // The outer object is the first level, so each loop runs levels - 1 times: 3 levels of "["
    // give {"ok": true, "deep": [[0]]}.
    std::string body = R"({"ok": true, "deep": )";
    for (int i = 1; i < levels; ++i) body += open;
    body += "0";
    for (int i = 1; i < levels; ++i) body += close;
    return body + "}";
}

// Tries the bound itself and one level more, with arrays and with objects, since either kind opens
// a level. The last two cases are far beyond the bound.
TEST_F(ApiRoutesTest, ABodyNestedDeeperThanTheBoundIsRefusedBeforeAHandlerSeesIt) {
    struct Case {
        int levels;
        const char* open;
        const char* close;
        int status;
    } cases[] = {
        {kMaxBodyDepth, "[", "]", 200},
        {kMaxBodyDepth, R"({"a":)", "}", 200},
        {kMaxBodyDepth + 1, "[", "]", 400},
        {kMaxBodyDepth + 1, R"({"a":)", "}", 400},
        {10000, "[", "]", 400},  // deep enough to end the process when copied or dumped
        {5000, R"({"a":)", "}", 400},
    };
    for (const auto& c : cases) {
        stub->last_request = "untouched";
        auto result =
            client->Post("/api/stub/set", nested_body(c.levels, c.open, c.close), "application/json");
        ASSERT_TRUE(result) << c.levels;
        EXPECT_EQ(result->status, c.status) << c.levels << c.open;
        if (c.status == 400) {
            EXPECT_EQ(result->body, R"({"error": "invalid JSON format"})");
            EXPECT_EQ(stub->last_request, "untouched") << c.levels << c.open;
        } else {
            EXPECT_EQ(result->body, R"({"status":"ok"})");
        }
    }
    logger->flush();
    // The number is written out here, while the cases above follow kMaxBodyDepth.
    EXPECT_NE(log->text().find("[POST] JSON parse error: nested deeper than 32 levels (Client: 127.0.0.1)"),
              std::string::npos)
        << log->text();
}

// The body stops inside an open string after 37 bytes, so the parser fails at byte 38, the end of
// the input. The JSON library's own message quotes the text it read last, so the log line may
// carry only the error's id and position.
TEST_F(ApiRoutesTest, LogsTheRequestsButNeverQuotesABodyThatIsNotJson) {
    ASSERT_TRUE(
        client->Post("/api/stub/set", R"({"ssid": "home", "password": "hunter2)", "application/json"));
    ASSERT_TRUE(client->Get("/api/stub/get"));
    ASSERT_TRUE(client->Get("/api/nosuch/get"));
    ASSERT_TRUE(client->Get("/api/throws/get"));
    logger->flush();
    auto text = log->text();
    EXPECT_EQ(text.find("hunter2"), std::string::npos) << text;
    EXPECT_EQ(text.find("password"), std::string::npos) << text;
    EXPECT_NE(text.find("[POST] JSON parse error: parse_error.101 at byte 38 (Client: 127.0.0.1)"),
              std::string::npos)
        << text;
    EXPECT_NE(text.find("[GET] Received request from 127.0.0.1: Path: /api/stub/get"), std::string::npos);
    EXPECT_NE(text.find("[GET] Successful response (Status 200) for: /api/stub/get"), std::string::npos);
    EXPECT_NE(text.find("[GET] Invalid API path requested: /api/nosuch/get"), std::string::npos);
    EXPECT_NE(text.find("[GET] Unexpected error: get broke (Path: /api/throws/get)"), std::string::npos);
}

// The routes are registered for paths under /api/ only, so the code that logs requests does not
// run for this one.
TEST_F(ApiRoutesTest, PathsOutsideTheApiGetTheLibrarysAnswerWithoutALogLine) {
    auto result = client->Get("/status");
    ASSERT_TRUE(result);
    EXPECT_EQ(result->status, 404);
    logger->flush();
    EXPECT_EQ(log->text().find("/status"), std::string::npos) << log->text();
}

TEST_F(ApiRoutesTest, ListensOnLoopbackOnly) {
    httplib::Client other("127.0.0.2", server->port());
    other.set_connection_timeout(std::chrono::milliseconds(500));
    EXPECT_FALSE(other.Get("/api/stub/get"));
}

TEST(LocalHttpServerTest, APortOutOfRangeIsNotBound) {
    HttpHandlerRegistry registry;
    auto logger = std::make_shared<spdlog::logger>("http_server_thread");
    // The last value, 131037, would turn into 65501 if cut to 16 bits, so it shows that the range
    // is checked on the full number.
    for (int port : {-1, 0, 65536, 65501 + 65536}) {
        LocalHttpServer server(registry, logger);
        EXPECT_FALSE(server.start(port)) << port;
        EXPECT_EQ(server.port(), 0);
        // Stopping a server that never started must return instead of waiting for a listener.
        server.stop();
    }
}

// Another program's listener on the loopback port, with the address reuse every server sets.
bool other_program_listens(int port) {
    int fd = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    int yes = 1;
    // On Linux this lets bind pass over closed connections that still linger on the port, but not
    // over a socket that is listening there. The result therefore tells whether a listener is
    // left.
    setsockopt(fd, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof yes);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(static_cast<uint16_t>(port));
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    bool listens = bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0 && listen(fd, 1) == 0;
    // Closed before returning, so the probe does not keep the port itself.
    close(fd);
    return listens;
}

TEST(LocalHttpServerTest, APortTakenByAnotherServerIsNotBound) {
    HttpHandlerRegistry registry;
    auto logger = std::make_shared<spdlog::logger>("http_server_thread");
    LocalHttpServer first(registry, logger);
    ASSERT_TRUE(first.start(65501));
    LocalHttpServer second(registry, logger);
    // The first server is still listening. With port sharing set on both sockets this bind would
    // succeed, and the two would split the connections.
    EXPECT_FALSE(second.start(65501));
    EXPECT_EQ(second.port(), 0);
}

TEST(LocalHttpServerTest, AStoppedServerLeavesItsPortToAnotherProgram) {
    HttpHandlerRegistry registry;
    registry.add(std::make_shared<StubHandler>());
    LocalHttpServer server(registry, std::make_shared<spdlog::logger>("http_server_thread"));
    ASSERT_TRUE(server.start(65501));
    // The server closes the connection after its reply, so the port keeps it for a while after the stop.
    httplib::Client client("127.0.0.1", 65501);
    // One request is needed for the test to mean anything: without a connection, nothing would
    // linger on the port after the stop.
    ASSERT_TRUE(client.Get("/api/stub/get"));
    server.stop();
    EXPECT_TRUE(other_program_listens(65501));
}

}  // namespace
