/*
 * Sends JSON requests to the strip's HTTP endpoints over a loopback server and checks the two
 * places a setting ends up: the KVStore keys and the TOML file. The fixture resets the store,
 * writes a known file and serves a new handler before each test; the tests then compare the reply
 * text, the store and the file. The file keeps the brightness level as sent while the store keeps
 * the brightness derived from it, so a level of 50 stands as 50 in one and 49 in the other. The
 * store and the parser are process-wide, so their state has to be set before the handler is
 * served.
 */
#include "led_strip/led_strip_http_h.h"

#include <gtest/gtest.h>

#include <barrier>
#include <filesystem>
#include <functional>
#include <map>
#include <string>
#include <thread>
#include <vector>

#include "led_strip/brightness_level.h"
#include "loopback_api.h"
#include "test_support/sandbox.h"
#include "tools/kv_store.h"
#include "tools/toml_file_parser.h"

namespace {

// The snapshots cover these keys only; a key left out here could change without the snapshot
// comparisons noticing.
constexpr const char* keys[] = {"led_strip_on", "led_strip_hor_num", "led_strip_ver_num",
                                "led_strip_brightness", "led_strip_need_update"};

// An absent key is recorded as "(missing)", so two snapshots also differ when a request creates or
// removes a key, not only when it changes a value.
std::map<std::string, std::string> store_snapshot() {
    std::map<std::string, std::string> values;
    for (const char* key : keys) values[key] = KVStore::instance().get_string(key).value_or("(missing)");
    return values;
}

class LedStripHttpHTest : public testing::Test {
  protected:
    void SetUp() override {
        KVStore::instance().reset();
        config = test_support::in_root("/etc/kvm/lumeno.toml").string();
        // These values differ from the 10, 6 and 50 sent below, so a write that did not happen
        // cannot pass for one that did.
        test_support::write_file(config, "[strip]\nhor = 3\nver = 2\nvalue = 100\nstate = false\n");
        tools::TomlFileParser::set_path(config);
        ASSERT_TRUE(api.serve(std::make_shared<LedStripHttpH>()));
    }
    // Without a reply the status is -1, which no expected pair holds, so a lost connection fails
    // the comparison and the empty result is not dereferenced.
    std::pair<int, std::string> post(const std::string& path, const std::string& body) {
        auto reply = api.client->Post(path.c_str(), body, "application/json");
        if (!reply) return {-1, ""};
        return {reply->status, reply->body};
    }
    // A missing reply and any status but 200 both give an empty string, which then fails against
    // the expected JSON.
    std::string get() {
        auto reply = api.client->Get("/api/ledstrip/get");
        return reply && reply->status == 200 ? reply->body : "";
    }

    std::string config;
    LoopbackApi api;
};

// The file already says hor 3, ver 2 and level 100, yet the answer is all zeros: get reports the
// store, not the file. The reply is compared as text, so its alphabetical key order matters too.
TEST_F(LedStripHttpHTest, GetOnAnEmptyStoreAnswersZerosAndOff) {
    EXPECT_EQ(get(), R"({"brightness":0,"deprecated":[],"hor":0,"on":false,"ver":0})");
}

TEST_F(LedStripHttpHTest, SetOnWritesTheStoreAndTheFileAndGetAnswersTheLevel) {
    EXPECT_EQ(post("/api/ledstrip/set", R"({"on": true, "hor": 10, "ver": 6, "brightness": 50})"),
              (std::pair<int, std::string>{200, R"({"status":"ok"})"}));
    EXPECT_EQ(store_snapshot(), (std::map<std::string, std::string>{{"led_strip_on", "true"},
                                                                    {"led_strip_hor_num", "10"},
                                                                    {"led_strip_ver_num", "6"},
                                                                    {"led_strip_brightness", "49"},
                                                                    {"led_strip_need_update", "true"}}));
    tools::TomlFileParser::set_path(config);
    EXPECT_EQ(tools::TomlFileParser::get<int>("strip.hor"), 10);
    EXPECT_EQ(tools::TomlFileParser::get<int>("strip.ver"), 6);
    // The file holds the level as sent, 50, where the store and the get reply hold the converted
    // 49.
    EXPECT_EQ(tools::TomlFileParser::get<int>("strip.value"), 50);
    EXPECT_EQ(tools::TomlFileParser::get<bool>("strip.state"), true);
    EXPECT_EQ(get(), R"({"brightness":49,"deprecated":[],"hor":10,"on":true,"ver":6})");
}

TEST_F(LedStripHttpHTest, NumbersConvertAsTheJsonLibraryDoesAndAreStoredUnchecked) {
    // A fraction is cut (7.9 becomes 7), true counts as 1, and the level -3 is accepted and ends
    // up as brightness 30.
    ASSERT_EQ(post("/api/ledstrip/set", R"({"on": true, "hor": 7.9, "ver": true, "brightness": -3})").first,
              200);
    EXPECT_EQ(KVStore::instance().get_string("led_strip_hor_num"), "7");
    EXPECT_EQ(KVStore::instance().get_string("led_strip_ver_num"), "1");
    EXPECT_EQ(KVStore::instance().get_string("led_strip_brightness"), "30");
    // 2147483647 is the largest 32-bit int and still goes through unchanged; one more is refused
    // in RefusedRequestsChangeNothing.
    ASSERT_EQ(
        post("/api/ledstrip/set", R"({"on": true, "hor": 2147483647, "ver": 0, "brightness": 92})").first,
        200);
    EXPECT_EQ(KVStore::instance().get_string("led_strip_hor_num"), "2147483647");
    EXPECT_EQ(KVStore::instance().get_string("led_strip_ver_num"), "0");
    tools::TomlFileParser::set_path(config);
    EXPECT_EQ(tools::TomlFileParser::get<int>("strip.hor"), 2147483647);
    EXPECT_EQ(tools::TomlFileParser::get<int>("strip.value"), 92);
}

TEST_F(LedStripHttpHTest, SetOffWritesOnlyTheSwitch) {
    ASSERT_EQ(post("/api/ledstrip/set", R"({"on": true, "hor": 10, "ver": 6, "brightness": 50})").first, 200);
    // Replaces the "true" left by the first request with a marker, so that a second write of this
    // key would show.
    KVStore::instance().set("led_strip_need_update", "seen");
    // The numbers sent along with "on": false must be ignored: the store keeps 10 and 49, and the
    // file keeps hor 10.
    EXPECT_EQ(post("/api/ledstrip/set", R"({"on": false, "hor": 1, "ver": 1, "brightness": 8})"),
              (std::pair<int, std::string>{200, R"({"status":"ok"})"}));
    auto values = store_snapshot();
    EXPECT_EQ(values["led_strip_on"], "false");
    EXPECT_EQ(values["led_strip_hor_num"], "10");
    EXPECT_EQ(values["led_strip_brightness"], "49");
    EXPECT_EQ(values["led_strip_need_update"], "seen");
    tools::TomlFileParser::set_path(config);
    EXPECT_EQ(tools::TomlFileParser::get<bool>("strip.state"), false);
    EXPECT_EQ(tools::TomlFileParser::get<int>("strip.hor"), 10);
}

TEST_F(LedStripHttpHTest, ASettingThatCannotBeSavedIsAnErrorAndTheRunningOneStays) {
    ASSERT_EQ(post("/api/ledstrip/set", R"({"on": true, "hor": 10, "ver": 6, "brightness": 50})").first, 200);
    const auto running = store_snapshot();
    // The lambdas have different types, so std::function is what lets them share one array.
    const std::function<void()> breakages[] = {
        [&] {  // a file that is not TOML
            test_support::write_file(config, "this is [not toml");
            tools::TomlFileParser::set_path(config);
        },
        [&] {  // a file that cannot be replaced, as on a full disk
            std::filesystem::remove(config);
            std::filesystem::create_directories(std::filesystem::path(config) / "in-the-way");
        },
    };
    for (const auto& breakage : breakages) {
        // The second breakage does not set the path itself, so it is set here while the file is
        // still intact.
        tools::TomlFileParser::set_path(config);
        breakage();
        EXPECT_EQ(
            post("/api/ledstrip/set", R"({"on": true, "hor": 4, "ver": 4, "brightness": 80})"),
            (std::pair<int, std::string>{
                200,
                R"({"message":"cannot save strip.hor, strip.ver, strip.value, strip.state","status":"err"})"}));
        EXPECT_EQ(
            post("/api/ledstrip/set", R"({"on": false})"),
            (std::pair<int, std::string>{200, R"({"message":"cannot save strip.state","status":"err"})"}));
        // A failed save must leave no trace in the store, neither from the switch-on with new
        // numbers nor from the switch-off.
        EXPECT_EQ(store_snapshot(), running);
        // The second breakage leaves a directory with a child at this path, which a plain remove
        // would not delete. The empty file then gives the next pass something valid to start from.
        std::filesystem::remove_all(config);
        test_support::write_file(config, "");
    }
}

TEST_F(LedStripHttpHTest, ConcurrentSetsLeaveTheStoreAndTheFileWithTheSameClientsValues) {
    constexpr int kClients = 8;
    constexpr int kRounds = 100;
    // Each round every client sets its own values at once; a client's numbers tell it apart in the store
    // (its brightness level maps to an LED brightness of its own).
    std::barrier round(kClients + 1);
    std::vector<std::jthread> clients;
    for (int id = 0; id < kClients; ++id)
        clients.emplace_back([&, id] {
            httplib::Client client("127.0.0.1", api.server->port());
            const int level = 8 + 10 * id;
            const std::string body = R"({"on": true, "hor": )" + std::to_string(id) + R"(, "ver": )" +
                                     std::to_string(100 + id) + R"(, "brightness": )" +
                                     std::to_string(level) + "}";
            for (int i = 0; i < kRounds; ++i) {
                // Each round meets the barrier twice: here to release all clients together, and
                // again after the reply. The check in between is an EXPECT because leaving the
                // loop early would keep the other threads waiting forever.
                round.arrive_and_wait();
                auto reply = client.Post("/api/ledstrip/set", body, "application/json");
                EXPECT_TRUE(reply && reply->status == 200 && reply->body == R"({"status":"ok"})");
                round.arrive_and_wait();
            }
        });
    int differing = 0;
    for (int i = 0; i < kRounds; ++i) {
        round.arrive_and_wait();
        // Once this second wait returns every client has its reply, and none can post again until
        // the main thread arrives for the next round, so the store and the file are read at rest.
        round.arrive_and_wait();
        tools::TomlFileParser::set_path(config);
        auto hor = tools::TomlFileParser::get<int>("strip.hor");
        auto ver = tools::TomlFileParser::get<int>("strip.ver");
        auto level = tools::TomlFileParser::get<int>("strip.value");
        auto& store = KVStore::instance();
        // A value missing from the file counts as a difference. The level read from the file is
        // converted first, since the store holds the brightness and not the level.
        bool same =
            hor && ver && level && store.get_int("led_strip_hor_num") == *hor &&
            store.get_int("led_strip_ver_num") == *ver &&
            store.get_string("led_strip_brightness") == std::to_string(al_level_to_brightness(*level));
        if (!same) ++differing;
    }
    EXPECT_EQ(differing, 0) << "of " << kRounds << " rounds";
}

TEST_F(LedStripHttpHTest, RefusedRequestsChangeNothing) {
    const std::string not_object = R"({"message":"Input type error: not a json object","status":"err"})";
    const std::string invalid = R"({"message":"invaild","status":"err"})";
    const std::string internal = R"({"error": "internal server error"})";
    // Three groups of refusals: a body that is not an object, an "on" that is absent or not a
    // boolean, and a switch-on whose numbers are absent, of the wrong type or outside the int
    // range. The first two answer 200 with an error document, the last a 500. 2147483648 and
    // -2147483649 lie just one step outside the range.
    struct Case {
        const char* body;
        int status;
        std::string reply;
    } cases[] = {
        {"[]", 200, not_object},
        {"5", 200, not_object},
        {"{}", 200, invalid},
        {R"({"on": "yes"})", 200, invalid},
        {R"({"on": 1})", 200, invalid},
        {R"({"on": true, "hor": 5})", 500, internal},
        {R"({"on": true, "hor": 5, "ver": 5})", 500, internal},
        {R"({"on": true, "hor": "5", "ver": 1, "brightness": 50})", 500, internal},
        {R"({"on": true, "hor": 5, "ver": null, "brightness": 50})", 500, internal},
        {R"({"on": true, "hor": 5, "ver": 1, "brightness": [50]})", 500, internal},
        {R"({"on": true, "hor": {}, "ver": 1, "brightness": 50})", 500, internal},
        {R"({"on": true, "hor": 1e20, "ver": 1, "brightness": 50})", 500, internal},
        {R"({"on": true, "hor": 5, "ver": -1e300, "brightness": 50})", 500, internal},
        {R"({"on": true, "hor": 2147483648, "ver": 1, "brightness": 50})", 500, internal},
        {R"({"on": true, "hor": 5, "ver": -2147483649, "brightness": 50})", 500, internal},
        {R"({"on": true, "hor": 5, "ver": 1, "brightness": 18446744073709551615})", 500, internal},
    };
    // Only two keys are seeded; the other three stay "(missing)" in the baseline, so a refused
    // request that writes even one of them is caught.
    KVStore::instance().set_int("led_strip_hor_num", 3);
    KVStore::instance().set_bool("led_strip_on", false);
    const auto before = store_snapshot();
    const auto file_before = test_support::read_file(config);
    for (const auto& c : cases) {
        EXPECT_EQ(post("/api/ledstrip/set", c.body), (std::pair<int, std::string>{c.status, c.reply}))
            << c.body;
        EXPECT_EQ(store_snapshot(), before) << c.body;
        EXPECT_EQ(test_support::read_file(config), file_before) << c.body;
    }
}

}  // namespace
