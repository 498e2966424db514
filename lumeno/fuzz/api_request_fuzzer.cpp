// Sends arbitrary request bodies through the local API's routes to its handlers, as the server does once it
// has read a request. The first byte picks the method and path. Every reply is one of the API's JSON
// answers, and a request not answered {"status":"ok"} leaves the settings file as it was. The UI apps'
// "ui" and "wifi" handlers are not among them: they need the whole UI, and "wifi" runs the Wi-Fi scripts.
#include <httplib.h>
#include <spdlog/logger.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>

#include "http_api/api_routes.h"
#include "http_api/http_handler_registry.h"
#include "led_strip/led_strip_http_h.h"
#include "lvgl_main/handlers/lvgl_time_format.h"
#include "tools/toml_file_parser.h"
#include "usb_screen/usb_screen_handle.h"

namespace {

constexpr const char* settings = R"([ui.usb_screen]
enable = false

[strip]
hor = 10
ver = 6
value = 50
state = false

[time]
format = "12h"
)";

struct Route {
    const char* method;
    const char* path;
};

constexpr Route routes[] = {
    {"POST", "/api/usbscreen/set"}, {"POST", "/api/usbscreen/get"}, {"POST", "/api/ledstrip/set"},
    {"GET", "/api/ledstrip/set"},   {"POST", "/api/ledstrip/get"},  {"POST", "/api/lvtime/set"},
    {"POST", "/api/lvtime/get"},    {"POST", "/api/nosuch/set"},    {"POST", "/api/lvtime/set/"},
    {"PUT", "/api/usbscreen/set"},
};

std::string read_file(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// The handlers on a settings file of their own, removed at exit.
struct Api {
    Api() {
        std::string dir = (std::filesystem::temp_directory_path() / "api-fuzz-XXXXXX").string();
        folder = mkdtemp(dir.data());
        file = folder / "lumeno.toml";
        std::ofstream(file) << settings;
        tools::TomlFileParser::set_path(file.string());
        registry.add(std::make_shared<USBScreenHandle>());
        registry.add(std::make_shared<LedStripHttpH>());
        registry.add(std::make_shared<LvglTimeFormat>());
    }
    ~Api() { std::filesystem::remove_all(folder); }

    std::filesystem::path folder;
    std::filesystem::path file;
    HttpHandlerRegistry registry;
    spdlog::logger log{"http_server_thread"};  // no sinks: the answers are what is checked
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static Api api;
    if (size == 0) return 0;
    const auto& route = routes[data[0] % std::size(routes)];
    httplib::Request request;
    request.method = route.method;
    request.path = route.path;
    request.body.assign(reinterpret_cast<const char*>(data + 1), size - 1);
    httplib::Response response;
    const auto before = read_file(api.file);

    answer_api_request(request, response, api.registry, api.log);

    const int status = response.status;
    if (status != 200 && status != 400 && status != 404 && status != 405 && status != 500) __builtin_trap();
    const auto reply = nlohmann::json::parse(response.body, nullptr, false);
    if (reply.is_discarded() || !reply.is_object()) __builtin_trap();
    if (reply != nlohmann::json{{"status", "ok"}} && read_file(api.file) != before) __builtin_trap();
    return 0;
}
