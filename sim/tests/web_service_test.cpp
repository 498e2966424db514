#include <gtest/gtest.h>
#include <httplib.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>
#include <nlohmann/json.hpp>

#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "simulator_test.h"
#include "test_support/child_process.h"
#include "test_support/sandbox.h"

namespace {

class WebServiceTest : public SimulatorTest {};

// vidaxo's socket as vidaxo offers it: one listener at the appliance's path, gone with vidaxo.
class VinSocket {
  public:
    VinSocket() : path_(test_support::in_root("/run/kvm/vin_sock")) {
        std::filesystem::create_directories(path_.parent_path());
        sockaddr_un address{};
        address.sun_family = AF_UNIX;
        path_.string().copy(address.sun_path, sizeof address.sun_path - 1);
        listener_ = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
        if (bind(listener_, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0 ||
            listen(listener_, 4) != 0) {
            close(listener_);
            listener_ = -1;
        }
    }
    // The listener goes first: the client's end must not find it again.
    ~VinSocket() {
        if (listener_ >= 0) close(listener_);
        std::filesystem::remove(path_);
        if (client_ >= 0) close(client_);
    }
    VinSocket(const VinSocket&) = delete;
    VinSocket& operator=(const VinSocket&) = delete;

    const std::filesystem::path& path() const { return path_; }

    // Takes the next client; false when none came in time.
    bool accept_client() {
        pollfd readable{listener_, POLLIN, 0};
        if (listener_ < 0 || poll(&readable, 1, 10000) != 1) return false;
        client_ = accept4(listener_, nullptr, nullptr, SOCK_CLOEXEC);
        return client_ >= 0;
    }
    bool send(const std::string& bytes) const {
        return write(client_, bytes.data(), bytes.size()) == static_cast<ssize_t>(bytes.size());
    }

  private:
    std::filesystem::path path_;
    int listener_ = -1;
    int client_ = -1;
};

// The run's streaming service stays vidaxo's client: it prints each notice, and when vidaxo closes the
// socket and comes back (a restart), it connects again and goes on printing.
TEST_F(WebServiceTest, ItPrintsEveryNoticeAndConnectsAgainAfterVidaxoRestarts) {
    const std::string first = R"({"fps":60,"height":720,"type":"res_change","width":1280})";
    const std::string second = R"({"fps":30,"height":1080,"type":"res_change","width":1920})";
    auto vidaxo = std::make_unique<VinSocket>();
    const std::string path = vidaxo->path().string();
    test_support::ChildProcess service(VORMAND_SIM_WEB_SERVICE);
    EXPECT_EQ(service.line(), "web service: https://127.0.0.1/api/streamer/local");
    ASSERT_TRUE(vidaxo->accept_client());
    EXPECT_EQ(service.line(), "web service: connected to " + path);
    // Two notices that arrive together are two lines.
    ASSERT_TRUE(vidaxo->send(first + second));
    EXPECT_EQ(service.line(), "web service: notice " + first);
    EXPECT_EQ(service.line(), "web service: notice " + second);

    vidaxo.reset();
    EXPECT_EQ(service.line(), "web service: vidaxo closed " + path + "; connecting again");
    EXPECT_EQ(service.line(), "web service: waiting for " + path);
    vidaxo = std::make_unique<VinSocket>();
    ASSERT_TRUE(vidaxo->accept_client());
    EXPECT_EQ(service.line(), "web service: connected to " + path);
    ASSERT_TRUE(vidaxo->send(first));
    EXPECT_EQ(service.line(), "web service: notice " + first);

    kill(service.pid(), SIGTERM);
    const int status = service.wait();
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
}

void bridge(const std::string& arguments) {
    const std::string command = std::string(VORMAND_SOURCE_DIR) + "/sim/bridge.sh " +
                                test_support::root().string() + " " + arguments + " >/dev/null";
    ASSERT_EQ(std::system(command.c_str()), 0) << arguments;
}

// The stream status reports the bridge's input while it passes one on; with the receiver's signal cut or
// the input powered off it reports what the streaming service does without input: the source offline, no
// resolution, no frames and no bit rate.
TEST_F(WebServiceTest, TheStreamStatusFollowsTheBridgesSignalAndPower) {
    const auto bridge_files = test_support::root() / "proc/lt6911_info";
    bridge("input 1280x720@50");
    for (const char* name : {"power", "hdmi_power"}) test_support::write_file(bridge_files / name, "on\n");
    test_support::ChildProcess service(VORMAND_SIM_WEB_SERVICE);
    EXPECT_EQ(service.line(), "web service: https://127.0.0.1/api/streamer/local");
    httplib::SSLClient client("127.0.0.1", 443);
    client.enable_server_certificate_verification(false);
    client.set_connection_timeout(5);
    const struct {
        const char* bridge;
        const char* power_file;
        const char* power;
        bool online;
        int width, height, fps, bitrate;
    } cases[] = {
        {"signal on", "power", "on\n", true, 1280, 720, 50, 4200},
        {"signal off", "power", "on\n", false, 0, 0, 0, 0},
        {"signal on", "power", "off\n", false, 0, 0, 0, 0},
        {"signal on", "hdmi_power", "off\n", false, 0, 0, 0, 0},
        {"signal on", "hdmi_power", "on\n", true, 1280, 720, 50, 4200},
    };
    for (const auto& one : cases) {
        const std::string what = std::string(one.bridge) + ", " + one.power_file + " " + one.power;
        bridge(one.bridge);
        test_support::write_file(bridge_files / "power", "on\n");
        test_support::write_file(bridge_files / one.power_file, one.power);
        const auto answer = client.Get("/api/streamer/local");
        ASSERT_TRUE(answer) << what << ": " << httplib::to_string(answer.error());
        const auto streamer = nlohmann::json::parse(answer->body)["result"]["streamer"];
        EXPECT_EQ(streamer["source"]["online"], one.online) << what;
        EXPECT_EQ(streamer["source"]["resolution"]["width"], one.width) << what;
        EXPECT_EQ(streamer["source"]["resolution"]["height"], one.height) << what;
        EXPECT_EQ(streamer["source"]["captured_fps"], one.fps) << what;
        EXPECT_EQ(streamer["stream"]["queued_fps"], one.fps) << what;
        EXPECT_EQ(streamer["h264"]["real_bitrate"], one.bitrate) << what;
    }
}

}  // namespace
