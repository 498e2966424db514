/*
 * Runs the Wi-Fi and time format handlers behind a real HTTP server on the loopback and compares
 * whole reply bodies. Effects are read where the handlers leave them: the key-value store, the
 * TOML config file, and the recorded calls of a fake Wi-Fi script. The store and the config path
 * are shared by the process, so the fixture sets both anew before each test. A test that needs
 * other starting values must put them in place before it serves its handler.
 */
#include <fmt/format.h>
#include <gtest/gtest.h>

#include "fake_wifi_script.h"
#include "loopback_api.h"
#include "lvgl_main/handlers/lvgl_time_format.h"
#include "lvgl_main/handlers/lvgl_wifi.h"
#include "test_support/sandbox.h"
#include "tools/kv_store.h"
#include "tools/toml_file_parser.h"

namespace {

using Calls = std::vector<std::vector<std::string>>;

// The two endpoints of the touchscreen UI behind the real local API.
class LvglHandlersApi : public ::testing::Test {
  protected:
    void SetUp() override {
        // The reset comes first, as it would also wipe the need_exit flag set on the next line.
        KVStore::instance().reset();
        KVStore::instance().set_bool("need_exit", false);
        test_support::write_file(config, "[time]\nformat = \"12h\"\n");
        // The path is set once the file has its contents, and a test that rewrites the file sets
        // it again.
        tools::TomlFileParser::set_path(config.string());
        install_wifi_script();
        set_wifi_output("interface", "wlan0\n");
        set_wifi_output("ap_stop", "stopped\n");
    }
    void serve(std::shared_ptr<IHttpHandler> handler) { ASSERT_TRUE(api.serve(std::move(handler))); }
    std::string post(const std::string& name, const std::string& body) {
        auto reply = api.client->Post("/api/" + name + "/set", body, "application/json");
        // Without a reply the text "no reply" is returned, so the comparison fails readably
        // instead of a null result being dereferenced.
        return reply ? reply->body : "no reply";
    }
    std::string state(const std::string& name) {
        auto reply = api.client->Get("/api/" + name + "/get");
        return reply ? reply->body : "no reply";
    }

    std::filesystem::path config = test_support::in_root("/etc/kvm/lumeno.toml");
    LoopbackApi api;
};

constexpr const char* ok = R"({"status":"ok"})";

// The recorded calls fix the order: the interface is looked up once, the access point and the old
// connection are stopped, twice over, and only then is the new one started. The empty password is
// still passed as an argument of its own.
TEST_F(LvglHandlersApi, WifiJoinsAnOpenNetworkAtOnce) {
    serve(std::make_shared<LvglWifi>());
    EXPECT_EQ(post("wifi", R"({"ssid": "home net", "passwd": ""})"), ok);
    EXPECT_EQ(wifi_calls(), (Calls{{"interface"},
                                   {"ap_stop"},
                                   {"connect_stop"},
                                   {"ap_stop"},
                                   {"connect_stop"},
                                   {"connect_start", "home net", ""}}));
    EXPECT_EQ(KVStore::instance().get_bool("wifi_con_from_web"), true);
    // The document was reset and never holds "connected".
    EXPECT_EQ(state("wifi"), "null");
    EXPECT_EQ(post("wifi", R"({"passwd": "secret"})"), ok);
    EXPECT_EQ(wifi_calls().size(), 7u);  // one more "interface", no connection without an SSID
}

// The accepted bodies here have an SSID that is empty or not a string: the reply is ok, yet
// nothing is started.
TEST_F(LvglHandlersApi, WifiRefusesInThePartsOrder) {
    serve(std::make_shared<LvglWifi>());
    const std::pair<const char*, const char*> cases[] = {
        {R"({"connected": true})",
         R"({"message":"Do not allow modification of the connected field.","status":"err"})"},
        {R"(["ssid"])", R"({"message":"Input type error: not a json object","status":"err"})"},
        {R"({"ssid": ""})", ok},
        {R"({"ssid": 5, "other": "x"})", ok},
    };
    for (const auto& [body, reply] : cases) EXPECT_EQ(post("wifi", body), reply) << body;
    // None of these bodies may get past the interface lookup, so a refused or ignored request
    // leaves a running connection alone.
    for (const auto& call : wifi_calls()) EXPECT_EQ(call, std::vector<std::string>{"interface"});

    // With no interface the same body gets a different error, which shows that the device is
    // checked before the "connected" field.
    set_wifi_output("interface", "");
    EXPECT_EQ(post("wifi", R"({"connected": true})"), R"({"message":"No WIFI device.","status":"err"})");
    // The flag is absent, not false: it is written only on the way to a connection.
    EXPECT_FALSE(KVStore::instance().get_string("wifi_con_from_web"));
}

// A change has to reach both places, the store for the running program and the config file for the
// next start.
TEST_F(LvglHandlersApi, TimeFormatStartsFromTheStoreAndSavesAChange) {
    serve(std::make_shared<LvglTimeFormat>());
    EXPECT_EQ(state("lvtime"), R"({"format":"12h"})");
    EXPECT_EQ(post("lvtime", R"({"format": "24h"})"), ok);
    EXPECT_EQ(state("lvtime"), R"({"format":"24h"})");
    EXPECT_EQ(KVStore::instance().get_string("time_format"), "24h");
    EXPECT_EQ(tools::TomlFileParser::get<std::string>("time.format"), "24h");
}

TEST_F(LvglHandlersApi, TimeFormatRefusesUnknownTextsAndIgnoresTheRest) {
    // The store says 24h while the config file says 12h, so the two checks at the end can tell
    // that neither was overwritten.
    KVStore::instance().set("time_format", "24h");
    serve(std::make_shared<LvglTimeFormat>());
    EXPECT_EQ(post("lvtime", R"({"format": "13h", "x": [1, 2]})"),
              R"({"message":"unknown format: {\"format\":\"13h\",\"x\":[1,2]}","status":"err"})");
    // A format that is not a string, a missing "format" key and a body that is no object are all
    // answered with ok and change nothing. Only an unknown string is an error.
    for (const char* body : {R"({"format": 24})", R"({"time_format": "12h"})", R"([1])", R"("12h")"})
        EXPECT_EQ(post("lvtime", body), ok) << body;
    EXPECT_EQ(state("lvtime"), R"({"format":"24h"})");
    EXPECT_EQ(tools::TomlFileParser::get<std::string>("time.format"), "12h");
}

TEST_F(LvglHandlersApi, TimeFormatThatCannotBeSavedIsAnErrorAndTheRunningOneStays) {
    serve(std::make_shared<LvglTimeFormat>());
    // "time" is now a number and not a table, so there is no place for time.format and the save
    // must fail.
    test_support::write_file(config, "time = 3\n");
    tools::TomlFileParser::set_path(config.string());
    EXPECT_EQ(post("lvtime", R"({"format": "24h"})"),
              R"({"message":"cannot save time.format","status":"err"})");
    EXPECT_EQ(state("lvtime"), R"({"format":"12h"})");
    // Both an absent entry and "12h" are fine here; what must not appear is the "24h" that could
    // not be saved.
    EXPECT_EQ(KVStore::instance().get_string("time_format").value_or("12h"), "12h");
    EXPECT_EQ(test_support::read_file(config), "time = 3\n");
}

// The stored text is returned without the check that a post goes through, so even "odd" comes
// back. With an empty store the answer is 12h.
TEST_F(LvglHandlersApi, TimeFormatTakesTheStoredValueAsItIs) {
    KVStore::instance().set("time_format", "odd");
    EXPECT_EQ(LvglTimeFormat().get(), nlohmann::json::parse(R"({"format": "odd"})"));
    KVStore::instance().reset();
    EXPECT_EQ(LvglTimeFormat().get(), nlohmann::json::parse(R"({"format": "12h"})"));
}

// Every read has to go to the store: a handler that kept its own copy would miss the second and
// third values. The doubled braces are fmt's escape, giving {"format":"24h"}.
TEST_F(LvglHandlersApi, TimeFormatAnswersTheValueAnotherWriterStored) {
    serve(std::make_shared<LvglTimeFormat>());
    // The Panel page writes the store on the UI thread.
    for (const char* format : {"24h", "12h", "24h"}) {
        KVStore::instance().set("time_format", format);
        EXPECT_EQ(state("lvtime"), fmt::format(R"({{"format":"{}"}})", format));
    }
    EXPECT_EQ(post("lvtime", R"({"format": "12h"})"), ok);
    EXPECT_EQ(state("lvtime"), R"({"format":"12h"})");
    EXPECT_EQ(KVStore::instance().get_string("time_format"), "12h");
}

// An SSID connects only if it is a string that is not empty. "connected" is refused for being
// present at all, even as false, and a body that is valid JSON but no object is an input error.
TEST_F(LvglHandlersApi, WifiSetTable) {
    struct Case {
        const char* body;
        const char* reply;
        bool connects;
    } cases[] = {
        {R"({"ssid": "home", "passwd": "pw 1;x"})", ok, true},
        {R"({"passwd": "pw"})", ok, false},
        {R"({"ssid": "", "passwd": "pw"})", ok, false},
        {R"({"ssid": ["home"], "passwd": "pw"})", ok, false},
        {R"({"ssid": "home", "connected": false})",
         R"({"message":"Do not allow modification of the connected field.","status":"err"})", false},
        {R"(42)", R"({"message":"Input type error: not a json object","status":"err"})", false},
        {R"("home")", R"({"message":"Input type error: not a json object","status":"err"})", false},
        {R"(null)", R"({"message":"Input type error: not a json object","status":"err"})", false},
    };
    serve(std::make_shared<LvglWifi>());
    for (const auto& c : cases) {
        SCOPED_TRACE(c.body);
        // The call log is emptied for each row, or the connection of the first row would count for
        // all later ones.
        test_support::write_file(test_support::root() / "wifi.calls", "");
        EXPECT_EQ(post("wifi", c.body), c.reply);
        bool connected = false;
        // The first element of a call is the script's command, the rest are its arguments.
        for (const auto& call : wifi_calls()) connected = connected || call.front() == "connect_start";
        EXPECT_EQ(connected, c.connects);
        EXPECT_EQ(state("wifi"), "null");
    }
}

}  // namespace
