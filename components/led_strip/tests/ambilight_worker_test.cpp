#include "led_strip/ambilight_worker.h"

#include <gtest/gtest.h>
#include <spdlog/spdlog.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <mutex>
#include <optional>
#include <thread>

#include "ax_sys_api.h"
#include "fake_spi_io.h"
#include "led_strip/led_strip_http_h.h"
#include "led_strip/led_strip_supervisor.h"
#include "test_support/child_process.h"
#include "test_support/eventually.h"
#include "test_support/log_lines.h"
#include "test_support/sandbox.h"
#include "test_support/unix_stream_listener.h"
#include "tools/fixed_path.h"
#include "tools/kv_store.h"
#include "tools/toml_file_parser.h"

using namespace std::chrono_literals;

namespace {

// The bytes of one fully lit LED of each colour after the brightness row of LED brightness 68 (255 -> 173)
// and the strip's gamma 2.2 (173 -> 109), in the strip's green-red-blue order.
constexpr uint8_t lit = 109;
const std::vector<uint8_t> green{lit, 0, 0}, red{0, lit, 0}, blue{0, 0, lit}, yellow{lit, lit, 0};

TEST(AmbilightOutputTest, LedsRunClockwiseFromTheBottomOfTheLeftEdge) {
    EdgeColors edges;
    auto mark = [](uint8_t side, uint8_t index) {
        return Rgb{side, index, static_cast<uint8_t>(side + index)};
    };
    for (uint8_t k = 0; k < 3; ++k) edges.left.push_back(mark(1, k));
    for (uint8_t i = 0; i < 5; ++i) edges.top.push_back(mark(2, i));
    for (uint8_t k = 0; k < 3; ++k) edges.right.push_back(mark(3, k));
    for (uint8_t i = 0; i < 5; ++i) edges.bottom.push_back(mark(4, i));
    AmbilightBrightnessRow identity{};
    for (int v = 0; v < 256; ++v) identity[static_cast<std::size_t>(v)] = static_cast<uint8_t>(v);
    std::vector<uint8_t> out{9, 9};
    build_ambilight_output(edges, identity, out);
    std::vector<Rgb> expected{mark(1, 2), mark(1, 1), mark(1, 0), mark(2, 0), mark(2, 1), mark(2, 2),
                              mark(2, 3), mark(2, 4), mark(3, 0), mark(3, 1), mark(3, 2), mark(4, 4),
                              mark(4, 3), mark(4, 2), mark(4, 1), mark(4, 0)};
    ASSERT_EQ(out.size(), 48u);
    for (std::size_t led = 0; led < expected.size(); ++led) {
        EXPECT_EQ(out[3 * led], expected[led].g) << led;
        EXPECT_EQ(out[3 * led + 1], expected[led].r) << led;
        EXPECT_EQ(out[3 * led + 2], expected[led].b) << led;
    }
}

TEST(AmbilightOutputTest, ChannelsGoThroughTheBrightnessRow) {
    const auto& table = ambilight_brightness_table();
    struct Case {
        Rgb colour;
        int row;
        std::vector<uint8_t> bytes;
    } cases[] = {{{255, 255, 255}, 0, {77, 77, 77}},
                 {{255, 255, 255}, 38, {173, 173, 173}},
                 {{255, 0, 0}, 38, {0, 173, 0}}};
    for (const auto& c : cases) {
        EdgeColors edges{{c.colour}, {}, {}, {}};
        std::vector<uint8_t> out;
        build_ambilight_output(edges, table[static_cast<std::size_t>(c.row)], out);
        EXPECT_EQ(out, c.bytes) << c.row;
    }
}

class AmbilightWorkerTest : public testing::Test {
  protected:
    void SetUp() override {
        ASSERT_EQ(AX_SYS_Init(), 0);
        LogSinkSettings::set(test_support::in_root("/var/log/corvane/lumeno.log").string(), 1 << 20, 1);
        spdlog::set_level(spdlog::level::debug);
        supervisor.init("debug", "console", "");
        supervisor.get_logger()->sinks().push_back(sink);
        auto& store = KVStore::instance();
        store.reset();
        store.set_int("led_strip_hor_num", 80);
        store.set_int("led_strip_ver_num", 43);
        store.set_int("led_strip_brightness", 68);
        store.set_bool("need_exit", false);
        // The handler saves what it switches; the appliance always has its settings file.
        const auto config = test_support::in_root("/etc/kvm/lumeno.toml");
        test_support::write_file(config, "");
        tools::TomlFileParser::set_path(config.string());
    }

    void TearDown() override {
        KVStore::instance().set_bool("need_exit", true);
        stepping.reset();
    }

    void start_producer() {
        producer.emplace(AX_FRAME_PRODUCER);
        ASSERT_EQ(producer->line(), "ready");
    }

    // Switches the strip on over the running pipeline and waits until it shows the picture.
    void light_the_strip() {
        start_producer();
        // Blocks of 4 x 4 pixels, the test picture's edge width; level 92 is LED brightness 68.
        ASSERT_TRUE(handler.set({{"on", true}, {"hor", 80}, {"ver", 43}, {"brightness", 92}}).has_value());
        start_stepping();
        ASSERT_TRUE(wait_until(lit_like_the_picture));
    }

    // The supervisor thread's part: one step every 100 ms, counted in rounds.
    void start_stepping() {
        stepping.emplace([this](std::stop_token stop) {
            while (!stop.stop_requested()) {
                supervisor.step();
                ++rounds;
                std::this_thread::sleep_for(100ms);
            }
        });
    }

    // Waits until what the fake has recorded satisfies the condition, read under its lock.
    template <class F>
    bool wait_until(F condition) {
        return test_support::eventually([&] { return io->with_lock(condition); });
    }

    bool nothing_opened() {
        return io->with_lock([](FakeSpiIo& fake) { return fake.opened.empty(); });
    }

    std::size_t connections() { return listener->connections().size(); }

    static std::vector<uint8_t> led(const std::vector<uint8_t>& decoded, std::size_t index) {
        return {decoded.begin() + static_cast<long>(3 * index),
                decoded.begin() + static_cast<long>(3 * index + 3)};
    }

    static bool lit_like_the_picture(const FakeSpiIo& fake) {
        if (fake.transfers.empty()) return false;
        auto decoded = decode_transfer(fake.transfers.back());
        return decoded.size() == 450 && led(decoded, 0) == blue && led(decoded, 1) == green;
    }

    std::shared_ptr<FakeSpiIo> io = std::make_shared<FakeSpiIo>();
    LedStripHttpH handler;
    LedStripSupervisor supervisor{AmbilightWorkerReso{"/dev/spidev1.0", io}};
    std::shared_ptr<test_support::LogLines> sink = std::make_shared<test_support::LogLines>();
    std::optional<test_support::ChildProcess> producer;
    std::optional<test_support::UnixStreamListener> listener{tools::fixed_path("/run/kvm/kvm_sleep_sock")};
    std::atomic<int> rounds{0};
    std::optional<std::jthread> stepping;
};

TEST_F(AmbilightWorkerTest, TheStripFollowsThePicturesEdges) {
    ASSERT_NO_FATAL_FAILURE(light_the_strip());
    auto decoded = io->with_lock([](FakeSpiIo& fake) { return decode_transfer(fake.transfers.back()); });
    // 2 x (80 + 43) LEDs, of which the first 150 get data: the left edge bottom to top, the top, then the
    // upper part of the right edge. The top band covers the corners.
    EXPECT_EQ(led(decoded, 0), blue);
    for (std::size_t i = 1; i <= 41; ++i) EXPECT_EQ(led(decoded, i), green) << i;
    for (std::size_t i = 42; i <= 123; ++i) EXPECT_EQ(led(decoded, i), red) << i;
    for (std::size_t i = 124; i < 150; ++i) EXPECT_EQ(led(decoded, i), yellow) << i;
    io->with_lock([](FakeSpiIo& fake) {
        EXPECT_EQ(fake.opened, std::vector<std::string>{"/dev/spidev1.0"});
        EXPECT_EQ(fake.configs.size(), 3u);
        return 0;
    });

    // A new LED brightness applies from the next frame: 255 -> 77 -> 18.
    KVStore::instance().set_int("led_strip_brightness", 30);
    EXPECT_TRUE(wait_until([](FakeSpiIo& fake) {
        auto now = decode_transfer(fake.transfers.back());
        return led(now, 1) == std::vector<uint8_t>{18, 0, 0};
    }));
}

TEST_F(AmbilightWorkerTest, SwitchingOffSendsOneBlackImageClosesTheDeviceAndGivesTheTokenBack) {
    ASSERT_NO_FATAL_FAILURE(light_the_strip());
    ASSERT_TRUE(handler.set({{"on", false}}).has_value());
    ASSERT_TRUE(wait_until([](FakeSpiIo& fake) { return fake.open_count == 0 && fake.closes == 1; }));
    io->with_lock([](FakeSpiIo& fake) {
        auto black = std::count_if(fake.transfers.begin(), fake.transfers.end(), [](const auto& sent) {
            auto decoded = decode_transfer(sent);
            return std::all_of(decoded.begin(), decoded.end(), [](uint8_t b) { return b == 0; });
        });
        EXPECT_EQ(black, 1);
        auto last = decode_transfer(fake.transfers.back());
        EXPECT_EQ(last, std::vector<uint8_t>(450, 0));
        return 0;
    });
    auto bytes = listener->wait_for(2, test_support::patience);
    EXPECT_EQ(bytes, (std::vector<std::string>{"\x03", "\x02"}));
    std::this_thread::sleep_for(300ms);
    EXPECT_EQ(listener->connections().size(), 2u);
}

TEST_F(AmbilightWorkerTest, NeedExitEndsTheWorkerLikeSwitchingOff) {
    ASSERT_NO_FATAL_FAILURE(light_the_strip());
    KVStore::instance().set_bool("need_exit", true);
    ASSERT_TRUE(wait_until([](FakeSpiIo& fake) { return fake.open_count == 0; }));
    io->with_lock([](FakeSpiIo& fake) {
        EXPECT_EQ(decode_transfer(fake.transfers.back()), std::vector<uint8_t>(450, 0));
        return 0;
    });
}

TEST_F(AmbilightWorkerTest, WithoutCountsTheWorkerIsTriedAgainEveryOtherRound) {
    KVStore::instance().set_int("led_strip_hor_num", 0);
    KVStore::instance().set_bool("led_strip_on", true);
    start_stepping();
    ASSERT_TRUE(test_support::eventually([&] { return connections() >= 6; }));
    stepping.reset();
    // Each try takes and gives back a frame token: 3 then 2 on the sleep socket. A try every other
    // round at most: two connections for each two rounds.
    auto bytes = listener->connections();
    EXPECT_LE(bytes.size(), static_cast<std::size_t>(rounds) + 1) << rounds << " rounds";
    for (std::size_t i = 0; i + 1 < bytes.size(); i += 2) {
        EXPECT_EQ(bytes[i], "\x03");
        EXPECT_EQ(bytes[i + 1], "\x02");
    }
    EXPECT_TRUE(nothing_opened());
}

TEST_F(AmbilightWorkerTest, HugeCountsAreRefusedWithOneWarning) {
    struct Case {
        int hor, ver;
    } cases[] = {{1'000'000, 5}, {5, 1001}, {2'147'483'647, 2'147'483'647}};
    start_stepping();
    for (const auto& c : cases) {
        // Stored as given; only the worker refuses them.
        ASSERT_TRUE(
            handler.set({{"on", true}, {"hor", c.hor}, {"ver", c.ver}, {"brightness", 50}}).has_value());
        EXPECT_EQ(KVStore::instance().get_int("led_strip_hor_num"), c.hor);
        const std::string warning = "LED counts above 1000 per run refused: hor " + std::to_string(c.hor);
        ASSERT_TRUE(test_support::eventually([&] { return sink->count_containing(warning) >= 1; }));
        // Refused again and not said again: of six more token connections, the refused try that gave the
        // warning and the next one make four at most, so a later try began once the next was collected.
        const std::size_t after = connections();
        ASSERT_TRUE(test_support::eventually([&] { return connections() >= after + 6; }));
        ASSERT_TRUE(handler.set({{"on", false}}).has_value());
        EXPECT_EQ(sink->count_containing(warning), 1) << c.hor;
    }
    EXPECT_TRUE(nothing_opened());
}

TEST_F(AmbilightWorkerTest, AWorkerThatThrowsIsLoggedAndTriedAgain) {
    io->throw_on_open = true;
    KVStore::instance().set_bool("led_strip_on", true);
    start_stepping();
    ASSERT_TRUE(test_support::eventually(
        [&] { return sink->count_containing("ambilight worker failed: spidev went away") >= 2; }));
    stepping.reset();
    // The token went back each time, also for a try still under way when the stepping ended.
    EXPECT_GE(connections(), 4u);
    EXPECT_TRUE(test_support::eventually([&] { return connections() % 2 == 0; })) << connections();
}

TEST_F(AmbilightWorkerTest, AStripThatCannotBeOpenedEndsTheWorker) {
    io->fail_open = true;
    KVStore::instance().set_bool("led_strip_on", true);
    start_stepping();
    ASSERT_TRUE(wait_until([](FakeSpiIo& fake) { return fake.opened.size() >= 2; }));
    stepping.reset();
    EXPECT_EQ(sink->count_containing("failed"), 0);
}

}  // namespace
