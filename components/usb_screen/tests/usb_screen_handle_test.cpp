/*
 * Drives the handler through a local HTTP server and client, with a settings file in the sandbox,
 * and checks the replies, the saved file and the need_exit flag. The settings are written and
 * their path set before a handler is built, because the constructor reads the value only once. One
 * case stops the server while the reply to a change is still being made; another builds the
 * handler directly, without a server.
 */
#include "usb_screen/usb_screen_handle.h"

#include <gtest/gtest.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>

#include <chrono>
#include <filesystem>
#include <thread>

#include "loopback_api.h"
#include "test_support/sandbox.h"
#include "tools/kv_store.h"
#include "tools/toml_file_parser.h"

namespace {

// Has to be the port the server listens on: accepted_connections_ended finds the server's sockets
// by it.
constexpr int kPort = 65501;

// True once every connection the server accepted has been ended for reading (at least one is open).
bool accepted_connections_ended() {
    int ended = 0;
    // Goes through the process's open descriptors. Those that are not sockets fail getsockname and
    // are skipped.
    for (const auto& entry : std::filesystem::directory_iterator("/proc/self/fd")) {
        int fd = std::stoi(entry.path().filename().string());
        sockaddr_in local{};
        socklen_t length = sizeof(local);
        sockaddr_in peer{};
        socklen_t peer_length = sizeof(peer);
        // The listening socket has this port too but no peer, so getpeername rules it out; the
        // client's end of a connection has a different local port.
        if (getsockname(fd, reinterpret_cast<sockaddr*>(&local), &length) != 0 ||
            local.sin_family != AF_INET || ntohs(local.sin_port) != kPort ||
            getpeername(fd, reinterpret_cast<sockaddr*>(&peer), &peer_length) != 0) {
            continue;
        }
        pollfd watched{fd, POLLRDHUP, 0};
        // The zero timeout makes poll return at once, and a single connection still open for
        // reading settles the answer.
        if (poll(&watched, 1, 0) != 1 || (watched.revents & (POLLRDHUP | POLLHUP)) == 0) return false;
        ++ended;
    }
    return ended > 0;
}

// The real handler, whose set, once it has ordered lumeno to stop, stops the server and returns once the
// stop has ended the connections, or after half a second: the reply of that set is made while the stop
// runs.
class StopsOnceOrdered : public IHttpHandler {
  public:
    explicit StopsOnceOrdered(LoopbackApi& api) : api_(api) {}
    // Destroying a std::thread that is still joinable would terminate the process.
    ~StopsOnceOrdered() override { join(); }

    nlohmann::json get() override { return handler_.get(); }
    std::expected<void, std::string> set(const nlohmann::json& request) override {
        auto result = handler_.set(request);
        if (KVStore::instance().get_bool("need_exit").value_or(false)) {
            // The stop gets its own thread so that this call can go on to return its result while
            // the server is stopping.
            stopper_ = std::thread([this] { api_.server->stop(); });
            // The time limit keeps the request from waiting forever if the connections do not end.
            auto give_up = std::chrono::steady_clock::now() + std::chrono::milliseconds(500);
            while (!accepted_connections_ended() && std::chrono::steady_clock::now() < give_up)
                std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        return result;
    }
    std::string name() override { return handler_.name(); }
    void join() {
        // The check lets both the test and the destructor call join.
        if (stopper_.joinable()) stopper_.join();
    }

  private:
    LoopbackApi& api_;
    USBScreenHandle handler_;
    std::thread stopper_;
};

class UsbScreenApi : public ::testing::Test {
  protected:
    void SetUp() override {
        test_support::write_file(config, "[ui.usb_screen]\nenable = false\n");
        tools::TomlFileParser::set_path(config.string());
        // The store is shared by the whole process, so the flag is cleared before each case looks
        // at it.
        KVStore::instance().set_bool("need_exit", false);
        ASSERT_TRUE(api.serve(std::make_shared<USBScreenHandle>()));
    }
    std::string post(const std::string& body) {
        auto reply = api.client->Post("/api/usbscreen/set", body, "application/json");
        // The result converts to false when no HTTP response arrived at all.
        return reply ? reply->body : "no reply";
    }
    std::string state() {
        auto reply = api.client->Get("/api/usbscreen/get");
        return reply ? reply->body : "no reply";
    }
    bool stopping() { return KVStore::instance().get_string("need_exit") == "true"; }

    std::filesystem::path config = test_support::in_root("/etc/kvm/lumeno.toml");
    LoopbackApi api;
};

// An array is not an object, so it is answered like a missing key. The number, the string and null
// are refused rather than converted to a boolean.
TEST_F(UsbScreenApi, RefusesWhatIsNotABooleanEnable) {
    const std::pair<const char*, const char*> cases[] = {
        {R"({})", R"({"message":"<enable> NOT FOUND","status":"err"})"},
        {R"([true])", R"({"message":"<enable> NOT FOUND","status":"err"})"},
        {R"({"enable": 1})", R"({"message":"<enable> is NOT a boolean","status":"err"})"},
        {R"({"enable": "true"})", R"({"message":"<enable> is NOT a boolean","status":"err"})"},
        {R"({"enable": null})", R"({"message":"<enable> is NOT a boolean","status":"err"})"},
    };
    for (const auto& [body, reply] : cases) EXPECT_EQ(post(body), reply) << body;
    EXPECT_EQ(state(), R"({"enable":false})");
    EXPECT_FALSE(stopping());
}

TEST_F(UsbScreenApi, TheCurrentValueChangesNothing) {
    EXPECT_EQ(post(R"({"enable": false})"), R"({"status":"ok"})");
    EXPECT_EQ(post(R"({"enable": false})"), R"({"status":"ok"})");
    EXPECT_FALSE(stopping());
    // The comparison covers the whole file, so any change to its text would show.
    EXPECT_EQ(test_support::read_file(config), "[ui.usb_screen]\nenable = false\n");
}

TEST_F(UsbScreenApi, ANewValueIsSavedAndStopsLumeno) {
    // The extra key is ignored.
    EXPECT_EQ(post(R"({"enable": true, "other": 1})"), R"({"status":"ok"})");
    EXPECT_TRUE(stopping());
    EXPECT_EQ(state(), R"({"enable":true})");
    EXPECT_EQ(tools::TomlFileParser::get<bool>("ui.usb_screen.enable"), true);
    EXPECT_NE(test_support::read_file(config).find("enable = true"), std::string::npos);
}

// The handler still holds false, so asking for true gets past the comparison in set and fails at
// the save, before need_exit is raised.
TEST_F(UsbScreenApi, ASettingThatCannotBeSavedIsAnErrorAndKeepsLumenoRunning) {
    // The handler started from "enable = false"; now the key's path runs through a value, not a table.
    test_support::write_file(config, "ui = 3\n");
    tools::TomlFileParser::set_path(config.string());
    auto reply = post(R"({"enable": true})");
    EXPECT_EQ(reply, R"({"message":"cannot save ui.usb_screen.enable","status":"err"})");
    EXPECT_FALSE(stopping());
}

TEST(UsbScreenStop, TheReplyToTheChangeGoesOutWholeWhileTheServerStops) {
    auto config = test_support::in_root("/etc/kvm/lumeno.toml");
    test_support::write_file(config, "[ui.usb_screen]\nenable = false\n");
    tools::TomlFileParser::set_path(config.string());
    KVStore::instance().set_bool("need_exit", false);
    LoopbackApi api;
    auto handler = std::make_shared<StopsOnceOrdered>(api);
    ASSERT_TRUE(api.serve(handler));

    auto reply = api.client->Post("/api/usbscreen/set", R"({"enable": true})", "application/json");
    // Waits until stop has returned, so that the request at the end meets a stopped server.
    handler->join();
    ASSERT_TRUE(reply) << httplib::to_string(reply.error());
    EXPECT_EQ(reply->status, 200);
    EXPECT_EQ(reply->body, R"({"status":"ok"})");
    EXPECT_EQ(KVStore::instance().get_string("need_exit"), "true");
    EXPECT_NE(test_support::read_file(config).find("enable = true"), std::string::npos);
    // The server has stopped: nothing answers any more.
    EXPECT_FALSE(httplib::Client("127.0.0.1", kPort).Get("/api/usbscreen/get"));
}

TEST(UsbScreenHandle, StartsFromTheSetting) {
    auto config = test_support::in_root("/etc/kvm/lumeno.toml");
    // The string "yes" is not a boolean and the empty file has no such key, so both fall back to
    // false.
    const std::pair<const char*, bool> cases[] = {
        {"[ui.usb_screen]\nenable = true\n", true},
        {"[ui.usb_screen]\nenable = \"yes\"\n", false},
        {"", false},
    };
    for (const auto& [file, enable] : cases) {
        test_support::write_file(config, file);
        tools::TomlFileParser::set_path(config.string());
        // A new handler is built for each file, since an existing one would keep the value it
        // started with.
        EXPECT_EQ(USBScreenHandle().get(), nlohmann::json({{"enable", enable}})) << file;
    }
}

}  // namespace
