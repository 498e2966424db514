// Every endpoint of the local API, with the handlers of either UI, against bad input: each request gets
// its error reply, the server goes on and the settings file stays as it was.
#include <gtest/gtest.h>
#include <spdlog/sinks/null_sink.h>

#include <functional>
#include <string>
#include <vector>

#include "fake_wifi_script.h"
#include "http_api/api_routes.h"
#include "http_api/http_handler_registry.h"
#include "http_api/local_http_server.h"
#include "led_strip/led_strip_http_h.h"
#include "lvgl_main/app/ui_lvgl_app.h"
#include "lvgl_main/handlers/lvgl_time_format.h"
#include "lvgl_main/handlers/lvgl_wifi.h"
#include "test_support/sandbox.h"
#include "tools/kv_store.h"
#include "tools/toml_file_parser.h"
#include "u8g2_main/ui_u8g2_app.h"
#include "u8g2_main/ui_u8g2_app_wifi.h"
#include "usb_screen/usb_screen_handle.h"

namespace {

using namespace std::string_literals;

constexpr int kPort = 65501;
// What the settings file holds before each UI's run. It is compared byte for byte after every
// case, so even a rewrite with equal values but other spacing would fail.
constexpr const char* settings = R"([ui.usb_screen]
enable = false

[strip]
hor = 10
ver = 6
value = 50
state = false

[oled]
sleep = 60
dir = false

[time]
format = "12h"
)";

// Replies are compared as raw text, so spacing counts: the error bodies have a space after the
// colon, while ok and the output of refusal have none.
constexpr const char* bad_json = R"({"error": "invalid JSON format"})";
constexpr const char* bad_path = R"({"error": "invalid path"})";
constexpr const char* bad_method = R"({"error": "method not allowed"})";
constexpr const char* too_large = R"({"error": "request too large"})";
constexpr const char* internal = R"({"error": "internal server error"})";
constexpr const char* ok = R"({"status":"ok"})";

// The body sent when a handler turns a value down. The cases pair it with HTTP status 200, so only
// the body tells refusal from success. dump sorts the keys and adds no spaces, which fixes the
// text to compare.
std::string refusal(const std::string& message) {
    return nlohmann::json({{"message", message}, {"status", "err"}}).dump();
}

// Wraps a 0 in the given number of levels: nested(2, "[", "]") gives [[0]].
std::string nested(int levels, const std::string& open, const std::string& close) {
    std::string body;
    for (int i = 0; i < levels; ++i) body += open;
    body += "0";
    for (int i = 0; i < levels; ++i) body += close;
    return body;
}

// One request with the exact status and body it must get back. For GET and OPTIONS the body is not
// sent.
struct Case {
    std::string method;
    std::string path;
    std::string body;
    int status;
    std::string reply;
};

// What every endpoint and operation answers alike.
void add_common_cases(const std::string& name, std::vector<Case>& cases) {
    for (const std::string operation : {"get", "set"}) {
        const std::string path = "/api/" + name + "/" + operation;
        // The s suffix keeps the embedded NUL; without it the string would end there and leave a
        // valid object. The nested bodies are well-formed and fail by depth alone: the two large
        // ones are 60001 bytes each, and the third goes just one level past kMaxBodyDepth.
        const std::vector<std::string> malformed = {
            "{",
            R"({"on": tru})",
            R"({"on": true,})",
            "{'on': true}",
            "",
            " ",
            "{\"on\": true}\0"s,
            "{\"on\": true}\0{}"s,
            R"({"on": true} x)",
            "[1]]",
            nested(30000, "[", "]"),
            nested(10000, R"({"a":)", "}"),
            nested(kMaxBodyDepth + 1, "[", "]"),
            "\"\xff\"",
        };
        for (const auto& body : malformed) cases.push_back({"POST", path, body, 400, bad_json});
        // One byte over the limit and all blanks. The single blank above gets 400, so a 413 here
        // shows that size is judged before content.
        cases.push_back({"POST", path, std::string(LocalHttpServer::kMaxBodyBytes + 1, ' '), 413, too_large});
        for (const char* method : {"PUT", "DELETE", "PATCH", "OPTIONS"})
            cases.push_back({method, path, "{}", 405, bad_method});
        // Paths must match exactly: /api/ui/get/ and /api/ui/getx are both 404.
        cases.push_back({"GET", path + "/", "", 404, bad_path});
        cases.push_back({"POST", path + "x", "{}", 404, bad_path});
    }
    // The operation is missing, then empty, then unknown.
    cases.push_back({"GET", "/api/" + name, "", 404, bad_path});
    cases.push_back({"GET", "/api/" + name + "/", "", 404, bad_path});
    cases.push_back({"POST", "/api/" + name + "/delete", "{}", 404, bad_path});
}

// What each endpoint's set refuses, or takes without a change, by its own rules.
const std::vector<Case> endpoint_cases = {
    {"POST", "/api/usbscreen/set", "[true]", 200, refusal("<enable> NOT FOUND")},
    {"POST", "/api/usbscreen/set", "null", 200, refusal("<enable> NOT FOUND")},
    {"GET", "/api/usbscreen/set", "", 200, refusal("<enable> NOT FOUND")},
    {"POST", "/api/usbscreen/set", R"({"enable": 1})", 200, refusal("<enable> is NOT a boolean")},
    {"POST", "/api/usbscreen/set", R"({"enable": "true"})", 200, refusal("<enable> is NOT a boolean")},
    {"POST", "/api/ledstrip/set", R"([{"on": true}])", 200, refusal("Input type error: not a json object")},
    {"GET", "/api/ledstrip/set", "", 200, refusal("Input type error: not a json object")},
    {"POST", "/api/ledstrip/set", R"({"on": "yes"})", 200, refusal("invaild")},
    {"POST", "/api/ledstrip/set", R"({"on": true})", 500, internal},
    {"POST", "/api/ledstrip/set", R"({"on": true, "hor": "10", "ver": 6, "brightness": 50})", 500, internal},
    {"POST", "/api/ledstrip/set", R"({"on": true, "hor": 10, "ver": null, "brightness": 50})", 500, internal},
    {"POST", "/api/ledstrip/set", R"({"on": true, "hor": 1e20, "ver": 6, "brightness": 50})", 500, internal},
    {"POST", "/api/ledstrip/set", R"({"on": true, "hor": 10, "ver": 6, "brightness": 4294967296})", 500,
     internal},
    {"POST", "/api/ledstrip/set", R"({"on": true, "hor": 10, "ver": -2147483649, "brightness": 50})", 500,
     internal},
    {"POST", "/api/ui/set", "[1]", 200, refusal("Input type error: not a json object")},
    {"GET", "/api/ui/set", "", 200, refusal("Input type error: not a json object")},
    {"POST", "/api/ui/set", R"({"sleep_s": "60", "dir": 1, "status": 5})", 200, ok},
    {"POST", "/api/wifi/set", R"(["home"])", 200, refusal("Input type error: not a json object")},
    {"POST", "/api/wifi/set", R"({"ssid": "home", "connected": true})", 200,
     refusal("Do not allow modification of the connected field.")},
    {"POST", "/api/wifi/set", R"({"ssid": 5, "passwd": []})", 200, ok},
};

// Added only for the lvgl UI, which has the lvtime handler. An unknown format string is refused
// with the input echoed, and case matters, so 24H fails. A number or an array is answered with ok,
// yet must leave the settings as they were.
const std::vector<Case> lvtime_cases = {
    {"POST", "/api/lvtime/set", R"({"format": "25h"})", 200, refusal(R"(unknown format: {"format":"25h"})")},
    {"POST", "/api/lvtime/set", R"({"format": "24H"})", 200, refusal(R"(unknown format: {"format":"24H"})")},
    {"POST", "/api/lvtime/set", R"({"format": 24})", 200, ok},
    {"POST", "/api/lvtime/set", "[\"24h\"]", 200, ok},
};

// One UI variant: add_handlers registers its own handlers, while endpoints also names usbscreen
// and ledstrip, which the test registers for both. The two must agree, since a name without a
// handler would answer 404.
struct Ui {
    const char* name;
    std::function<void(HttpHandlerRegistry&)> add_handlers;
    std::vector<std::string> endpoints;
};

const Ui uis[] = {
    {"oled",
     [](HttpHandlerRegistry& registry) {
         registry.add(std::make_shared<UIU8G2App>());
         registry.add(std::make_shared<UIU8G2AppWifi>());
     },
     {"usbscreen", "ledstrip", "ui", "wifi"}},
    {"lvgl",
     [](HttpHandlerRegistry& registry) {
         registry.add(std::make_shared<UILVGLApp>());
         registry.add(std::make_shared<LvglWifi>());
         registry.add(std::make_shared<LvglTimeFormat>());
     },
     {"usbscreen", "ledstrip", "ui", "wifi", "lvtime"}},
};

// An unmatched method falls through to OPTIONS, so a new method in a Case needs its own branch
// here.
httplib::Result send(httplib::Client& client, const Case& c) {
    const char* type = "application/json";
    if (c.method == "GET") return client.Get(c.path);
    if (c.method == "POST") return client.Post(c.path, c.body, type);
    if (c.method == "PUT") return client.Put(c.path, c.body, type);
    if (c.method == "PATCH") return client.Patch(c.path, c.body, type);
    if (c.method == "DELETE") return client.Delete(c.path, c.body, type);
    return client.Options(c.path);
}

// For each UI, starts a server on a rewritten settings file, records every endpoint's get reply,
// sends all cases, then compares the get replies again. A state change therefore shows only at the
// end, without naming the request that caused it.
TEST(ApiBadInput, EveryEndpointRefusesItWithItsErrorAndTheSettingsStayAsTheyWere) {
    auto config = test_support::in_root("/etc/kvm/lumeno.toml");
    install_wifi_script();
    set_wifi_output("interface", "wlan0\n");
    auto logger = std::make_shared<spdlog::logger>("http", std::make_shared<spdlog::sinks::null_sink_mt>());
    for (const auto& ui : uis) {
        // The store is shared by the whole process, so without a reset the second UI would begin
        // with the first one's values.
        KVStore::instance().reset();
        KVStore::instance().set_bool("need_exit", false);
        test_support::write_file(config, settings);
        tools::TomlFileParser::set_path(config.string());
        HttpHandlerRegistry registry;
        registry.add(std::make_shared<USBScreenHandle>());
        registry.add(std::make_shared<LedStripHttpH>());
        ui.add_handlers(registry);
        LocalHttpServer server(registry, logger);
        ASSERT_TRUE(server.start(kPort)) << ui.name;
        httplib::Client client("127.0.0.1", kPort);

        std::vector<Case> cases = endpoint_cases;
        if (std::string(ui.name) == "lvgl")
            cases.insert(cases.end(), lvtime_cases.begin(), lvtime_cases.end());
        for (const auto& name : ui.endpoints) add_common_cases(name, cases);
        // Below /api/ a bad path still gets the API's own error body, unlike the paths outside it,
        // which expect an empty one.
        for (const char* path : {"/api/nosuch/get", "/api/nosuch/set", "/api//set", "/api/"})
            cases.push_back({"POST", path, "{}", 404, bad_path});
        // Outside the API the library answers on its own.
        for (const char* path : {"/", "/api", "/status", "/nosuch/get"})
            cases.push_back({"GET", path, "", 404, ""});

        // Kept in the order of ui.endpoints, because the last loop pairs the two by index.
        std::vector<std::string> states;
        for (const auto& name : ui.endpoints) {
            auto reply = client.Get("/api/" + name + "/get");
            ASSERT_TRUE(reply) << ui.name << " " << name;
            states.push_back(reply->body);
        }
        for (const auto& c : cases) {
            // PrintToString escapes NULs and invalid bytes, and the cut at 60 keeps the huge
            // bodies out of failure messages.
            const auto shown = c.method + " " + c.path + " " + testing::PrintToString(c.body.substr(0, 60));
            auto reply = send(client, c);
            // Only a transport failure makes reply false; a 4xx or 500 is still a reply. The test
            // must stop here, as there would be no status or body to read.
            ASSERT_TRUE(reply) << ui.name << " " << shown << ": " << httplib::to_string(reply.error());
            EXPECT_EQ(reply->status, c.status) << ui.name << " " << shown;
            EXPECT_EQ(reply->body, c.reply) << ui.name << " " << shown;
            // Checked after each case, so a failure names the request that touched the file.
            EXPECT_EQ(test_support::read_file(config), settings) << ui.name << " " << shown;
        }
        // Still serving, with every endpoint's state as before.
        for (size_t i = 0; i < ui.endpoints.size(); ++i) {
            auto reply = client.Get("/api/" + ui.endpoints[i] + "/get");
            ASSERT_TRUE(reply) << ui.name << " " << ui.endpoints[i];
            EXPECT_EQ(reply->status, 200) << ui.name << " " << ui.endpoints[i];
            EXPECT_EQ(reply->body, states[i]) << ui.name << " " << ui.endpoints[i];
        }
        // Set to false before the server started; no request may have turned it into a stop. The
        // boolean reads back as text.
        EXPECT_EQ(KVStore::instance().get_string("need_exit"), "false") << ui.name;
        // Frees kPort, which the next UI's server binds again.
        server.stop();
    }
}

}  // namespace
