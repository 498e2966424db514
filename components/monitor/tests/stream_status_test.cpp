/*
 * Serves made-up streamer replies over a local HTTPS server and checks the stream fields that
 * DefaultBasicMonitor passes to its observer. Each check stores a reply, runs one cycle of ten
 * updates and compares the single status received. Most replies are a complete one with a single
 * value changed or removed, so a difference in the result points to that value. The monitor lives
 * through all the cases of a test, which also shows that no value survives from the cycle before.
 */
#include <gtest/gtest.h>

#include <functional>
#include <mutex>
#include <nlohmann/json.hpp>

#include "monitor/default_basic_monitor.h"
#include "recording_observer.h"
#include "test_https/https_test_server.h"
#include "test_support/sandbox.h"

namespace {

using nlohmann::json;

// The baseline gives 1920x1080, H264, 60 fps, HIGH, 4800 and 120. The two bit rates differ on
// purpose of the checks: bitrate 5000 decides the quality class, while real_bitrate 4800 is the
// number reported.
json full_reply() {
    return json::parse(R"({"ok": true, "result": {"delay": 120, "streamer": {
        "source": {"resolution": {"width": 1920, "height": 1080}, "captured_fps": 60, "online": true},
        "stream": {"clients": 0, "queued_fps": 30},
        "h264": {"bitrate": 5000, "real_bitrate": 4800}}}})");
}

// The full reply with one change.
std::string reply_with(const char* pointer, json value) {
    auto reply = full_reply();
    // Indexing by a JSON pointer replaces the value at that path and leaves its siblings as they
    // are.
    reply[json::json_pointer(pointer)] = std::move(value);
    return reply.dump();
}

std::string reply_without(const char* pointer) {
    auto reply = full_reply();
    json::json_pointer path(pointer);
    // The key has to be erased from its parent object; setting it to null would leave it present
    // and test something else.
    reply[path.parent_pointer()].erase(path.back());
    return reply.dump();
}

// The stream fields in the order the tables list them; the other fields of the status are not
// compared.
struct Expected {
    const char* resolution;
    const char* stream_type;
    int32_t fps;
    const char* quality;
    int32_t bitrate;
    int32_t delay;
};

// What a cycle reports when the reply as a whole is unusable, such as text that is not JSON or a
// result that is not an object.
constexpr Expected fallbacks = {"0x0", "--", 0, "--", 0, 0};

class StreamStatus : public testing::Test {
  protected:
    void SetUp() override {
        // Written before the first update, though after the monitor has been constructed as a
        // member.
        test_support::write_file(test_support::in_root("/etc/kvm/server.txt"), "vormand\n");
        monitor.add_observer("ui", observer);
    }

    void serve(std::string reply) {
        // The handler reads the body on a server thread, so both sides take the lock.
        std::lock_guard guard(lock);
        body = std::move(reply);
    }

    void expect_cycle(const std::string& reply, const Expected& want, const std::string& what) {
        serve(reply);
        // Earlier cycles used the same observer; clearing it makes the count below belong to this
        // cycle alone.
        observer->received.clear();
        run_cycle(monitor);
        // A failed ASSERT leaves only this helper, so the caller goes on with its next case. It
        // also guards the call to back(), which needs a non-empty vector.
        ASSERT_EQ(observer->received.size(), 1u) << what;
        const auto& got = observer->received.back();
        EXPECT_EQ(got.resolution, want.resolution) << what;
        EXPECT_EQ(got.stream_type, want.stream_type) << what;
        EXPECT_EQ(got.fps, want.fps) << what;
        EXPECT_EQ(got.quality, want.quality) << what;
        EXPECT_EQ(got.bitrate, want.bitrate) << what;
        EXPECT_EQ(got.delay, want.delay) << what;
    }

    // The lock and the body are declared before the server, so they exist before a handler can run
    // and are destroyed after the server.
    std::mutex lock;
    std::string body;
    test_https::HttpsTestServer server{[this](httplib::Server& routes) {
        routes.Get("/api/streamer/local", [this](const httplib::Request&, httplib::Response& res) {
            std::lock_guard guard(lock);
            res.set_content(body, "application/json");
        });
    }};
    DefaultBasicMonitor monitor;
    std::shared_ptr<RecordingObserver> observer = std::make_shared<RecordingObserver>();
};

// A bad field costs only what depends on it: without the height the resolution is 0x0, but the
// type, rates and delay stay. Numbers are cut toward zero before the 32-bit range is applied, so
// 2147483647.9 still fits and gives EXTRA, while -2147483649.0 does not and gives "--". Any
// non-zero number of clients means MJPEG, which takes queued_fps 30 instead of captured_fps 60 and
// is EXTRA whatever the bit rate.
TEST_F(StreamStatus, FieldsFromTheReply) {
    struct Case {
        const char* what;
        std::string reply;
        Expected want;
    } cases[] = {
        {"full reply", full_reply().dump(), {"1920x1080", "H264", 60, "HIGH", 4800, 120}},
        {"MJPEG clients",
         reply_with("/result/streamer/stream/clients", 2),
         {"1920x1080", "MJPEG", 30, "EXTRA", 4800, 120}},
        {"negative clients",
         reply_with("/result/streamer/stream/clients", -1),
         {"1920x1080", "MJPEG", 30, "EXTRA", 4800, 120}},
        {"no queued_fps",
         reply_without("/result/streamer/stream/queued_fps"),
         {"1920x1080", "H264", 0, "HIGH", 4800, 120}},
        {"only the width",
         reply_without("/result/streamer/source/resolution/height"),
         {"0x0", "H264", 60, "HIGH", 4800, 120}},
        {"no clients",
         reply_without("/result/streamer/stream/clients"),
         {"1920x1080", "--", 60, "HIGH", 4800, 120}},
        {"no h264", reply_without("/result/streamer/h264"), {"1920x1080", "H264", 60, "--", 0, 120}},
        {"result is a text", R"({"ok": true, "result": "busy"})", fallbacks},
        {"a JSON array", "[1, 2, 3]", fallbacks},
        {"not JSON", "Service Unavailable", fallbacks},
        {"empty body", "", fallbacks},
        {"JSON with a comment", "// status\n" + full_reply().dump(), fallbacks},
        {"clients as a text",
         reply_with("/result/streamer/stream/clients", "2"),
         {"1920x1080", "--", 60, "HIGH", 4800, 120}},
        {"clients as a flag",
         reply_with("/result/streamer/stream/clients", true),
         {"1920x1080", "--", 60, "HIGH", 4800, 120}},
        {"source is a list",
         reply_with("/result/streamer/source", json::array({1, 2})),
         {"0x0", "H264", 0, "HIGH", 4800, 120}},
        {"fractions are cut",
         reply_with("/result/streamer/source/captured_fps", 59.94),
         {"1920x1080", "H264", 59, "HIGH", 4800, 120}},
        {"negative fraction", reply_with("/result/delay", -0.75), {"1920x1080", "H264", 60, "HIGH", 4800, 0}},
        {"width above 32 bits",
         reply_with("/result/streamer/source/resolution/width", 1e10),
         {"0x0", "H264", 60, "HIGH", 4800, 120}},
        {"unsigned above 32 bits",
         reply_with("/result/streamer/h264/real_bitrate", 3'000'000'000u),
         {"1920x1080", "H264", 60, "HIGH", 0, 120}},
        {"below 32 bits",
         reply_with("/result/delay", -3'000'000'000),
         {"1920x1080", "H264", 60, "HIGH", 4800, 0}},
        {"huge float", reply_with("/result/delay", 1e308), {"1920x1080", "H264", 60, "HIGH", 4800, 0}},
        {"largest 32-bit rate",
         reply_with("/result/streamer/h264/bitrate", 2147483647.9),
         {"1920x1080", "H264", 60, "EXTRA", 4800, 120}},
        {"rate out of range",
         reply_with("/result/streamer/h264/bitrate", -2147483649.0),
         {"1920x1080", "H264", 60, "--", 4800, 120}},
        {"smallest 32-bit rate",
         reply_with("/result/streamer/h264/bitrate", -2147483648),
         {"1920x1080", "H264", 60, "LOW", 4800, 120}},
    };
    for (const auto& c : cases) expect_cycle(c.reply, c.want, c.what);
}

// Both sides of each limit are checked: LOW below 3500, MIDDLE up to 4499, HIGH up to 7499 and
// EXTRA from 7500. Zero and negative rates are numbers and so are LOW, not the "--" of a missing
// rate.
TEST_F(StreamStatus, QualityClassesByBitRate) {
    struct Case {
        int bitrate;
        const char* quality;
    } cases[] = {{3499, "LOW"},  {3500, "MIDDLE"}, {4499, "MIDDLE"}, {4500, "HIGH"},
                 {7499, "HIGH"}, {7500, "EXTRA"},  {-1, "LOW"},      {0, "LOW"}};
    for (const auto& c : cases) {
        // The reported rate stays 4800 because only the bitrate field is changed, not
        // real_bitrate.
        Expected want{"1920x1080", "H264", 60, c.quality, 4800, 120};
        expect_cycle(reply_with("/result/streamer/h264/bitrate", c.bitrate), want, std::to_string(c.bitrate));
    }
}

TEST_F(StreamStatus, AFailedRequestFallsBackInTheSameCycle) {
    expect_cycle(full_reply().dump(), {"1920x1080", "H264", 60, "HIGH", 4800, 120}, "served");
    // The middle cycle gets a page that does not parse. Its status must hold the fallbacks at
    // once, not the values of the cycle before, and the next good reply must restore them.
    expect_cycle("<html>503</html>", fallbacks, "error page");
    expect_cycle(full_reply().dump(), {"1920x1080", "H264", 60, "HIGH", 4800, 120}, "served again");
}

}  // namespace
