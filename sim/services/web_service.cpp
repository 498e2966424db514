// The appliance's web service as lumeno's status monitor sees it: HTTPS on 127.0.0.1:443 (a self-signed
// certificate, as on the appliance) answering /api/streamer/local with a stream of the bridge's current
// input size and one client, or, while the bridge passes no input on (no signal, or its input powered
// off), as the streaming service does then: the source offline, no resolution and no frames. Like the
// streaming service it stays connected to vidaxo's socket and prints each notice (vin_notices.h). Runs until
// SIGTERM or SIGINT.
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <thread>

#include "service_support.h"
#include "test_https/https_test_server.h"
#include "vin_notices.h"

namespace {

int bridge_value(const char* name, int otherwise) {
    std::ifstream in(sim_service::in_root("/proc/lt6911_info/") + name);
    int value = 0;
    return in >> value ? value : otherwise;
}

std::string stream_status() {
    const bool online = sim_service::bridge_input_present();
    const int width = online ? bridge_value("width", 1920) : 0;
    const int height = online ? bridge_value("height", 1080) : 0;
    const int fps = online ? bridge_value("fps", 60) : 0;
    return R"({"ok":true,"result":{"delay":42,"streamer":{"source":{"online":)" +
           std::string(online ? "true" : "false") + R"(,"captured_fps":)" + std::to_string(fps) +
           R"(,"resolution":{"width":)" + std::to_string(width) + R"(,"height":)" + std::to_string(height) +
           R"(}},"stream":{"clients":1,"queued_fps":)" + std::to_string(fps) +
           R"(},"h264":{"bitrate":5000,"real_bitrate":)" + std::to_string(online ? 4200 : 0) + "}}}}";
}

}  // namespace

int main() {
    const sigset_t stops = sim_service::block_stop_signals();
    try {
        test_https::HttpsTestServer server([](httplib::Server& routes) {
            routes.Get("/api/streamer/local", [](const httplib::Request&, httplib::Response& response) {
                response.set_content(stream_status(), "application/json");
            });
        });
        std::printf("web service: https://127.0.0.1/api/streamer/local\n");
        std::fflush(stdout);
        std::jthread notices([](std::stop_token stop) {
            follow_vin_notices(sim_service::in_root("/run/kvm/vin_sock"), stop);
        });
        sim_service::wait_for_stop(stops);
    } catch (const std::exception& error) {
        std::fprintf(stderr, "web service: %s\n", error.what());
        return 1;
    }
    return 0;
}
