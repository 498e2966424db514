#include <gtest/gtest.h>

#include <thread>

#include "oled_test_support.h"
#include "recording_i2c_device_io.h"
#include "tools/kv_store.h"
#include "u8g2_main/ui_u8g2_app.h"

// The pages as they reach the display, compared with committed pictures (tests/golden/<page>.txt, '#' lit)
// that a person checked; each is also written as build/oled_pages/<page>.png.
namespace {

using namespace std::chrono_literals;
using oled_test::Picture;
using test_support::in_root;

class OledPagesTest : public ::testing::Test {
  protected:
    void SetUp() override {
        KVStore::instance().reset();
        io.present = std::set<std::pair<std::string, int>>{{in_root("/dev/i2c-7").string(), 0x3c}};
        std::filesystem::create_directories(in_root("/tmp"));
        wifi_app = std::make_shared<UIU8G2AppWifi>(backend);
        app = std::make_unique<UIU8G2App>(UIU8G2App::Seams{&io,
                                                           [this] { return clock.now; },
                                                           [this](std::chrono::milliseconds pause) {
                                                               clock.advance(pause);
                                                               on_pause();
                                                           },
                                                           [] { return std::expected<void, std::string>{}; },
                                                           {}});
        ASSERT_TRUE(app->probe());
        ASSERT_TRUE(app->init(UIU8G2App::InitReso{0x3c, 7, wifi_app}));
    }

    // The tests after this one in the same process find none of the files that the Wi-Fi pages made.
    void TearDown() override {
        for (const char* made : {"/tmp/ap.pass", "/tmp/wifi_config"}) std::filesystem::remove(in_root(made));
    }

    // The frames sent while the key goes through the states, one per frame, each frame `length` long.
    std::vector<Picture> frames(const std::vector<KeyState>& keys, std::chrono::milliseconds length = 100ms,
                                std::function<bool()> more = nullptr) {
        std::vector<Picture> sent;
        size_t k = 0;
        app->on_key_status(keys[0]);
        on_pause = [&] {
            sent.push_back(oled_test::last_frame_on_wire(journal));
            journal.clear();
            clock.advance(length - 100ms);
            if (++k < keys.size()) {
                app->on_key_status(keys[k]);
            } else if (!more || !more()) {
                KVStore::instance().set("need_exit", "true");
            }
        };
        journal.clear();
        app->run();
        KVStore::instance().set("need_exit", "false");
        return sent;
    }

    void expect_page(const std::string& name, const Picture& drawn) {
        oled_test::write_png(name, drawn);
        EXPECT_EQ(drawn, oled_test::golden(name, drawn)) << name;
    }

    static BasicStatus full_status() {
        BasicStatus status;
        status.server_type = "Vormand";
        status.eth_ip = "192.168.1.20";
        status.wlan_ip = "10.0.0.7";
        status.resolution = "1920x1080";
        status.stream_type = "H264";
        status.quality = "HIGH";
        status.fps = 60;
        status.has_eth_ip = true;
        status.has_wlan_ip = true;
        status.usb_configured = false;
        status.hdmi_signal = true;
        return status;
    }

    std::vector<std::string> journal;
    RecordingI2CDeviceIo io{journal};
    oled_test::FakeClock clock;
    std::function<void()> on_pause;
    oled_test::FakeWifiBackend backend;
    std::shared_ptr<UIU8G2AppWifi> wifi_app;
    std::unique_ptr<UIU8G2App> app;
};

TEST_F(OledPagesTest, TheStatusPageAlternatesTheAddressesEveryFiveSeconds) {
    app->on_basic_status(full_status());
    const auto sent = frames({0, 0, 0, 0}, 5000ms);
    ASSERT_EQ(sent.size(), 4U);
    expect_page("status_ethernet", sent[0]);
    expect_page("status_wifi", sent[1]);
    EXPECT_EQ(sent[2], sent[0]);
    EXPECT_EQ(sent[3], sent[1]);
}

TEST_F(OledPagesTest, TheStatusPageWithoutReadings) {
    BasicStatus status;
    status.server_type = "PiKVM";
    status.resolution = "0x0";
    status.stream_type = "--";
    status.quality = "--";
    status.has_eth_ip = true;  // without an address it is not shown
    status.usb_configured = true;
    const auto unknown = frames({0});
    app->on_basic_status(status);
    expect_page("status_unknown", frames({0}).front());
    EXPECT_NE(unknown.front(), frames({0}).front());
}

TEST_F(OledPagesTest, ThePromptsAndTheResetPage) {
    app->on_basic_status(full_status());
    // A frame shows the page of the mode it starts in; the key moves the mode on for the next one.
    const auto sent = frames({2, 2, 3, 0, 0});
    ASSERT_EQ(sent.size(), 5U);
    expect_page("wifi_prompt", sent[1]);
    expect_page("reset_prompt", sent[3]);
    expect_page("reset_page", sent[4]);
}

TEST_F(OledPagesTest, TheWifiPages) {
    app->on_basic_status(full_status());
    {
        BasicStatus status = full_status();
        status.has_wlan_ip = false;
        app->on_basic_status(status);
    }
    std::vector<Picture> sent;
    // Prompt, then the pages: the access point starting, the join page, and with a client the web page.
    sent = frames({2, 0, 0}, 100ms, [&] { return wifi_app->current_mode() <= UIU8G2AppWifi::START_AP; });
    ASSERT_GE(sent.size(), 4U);
    expect_page("wifi_starting", sent[3]);
    sent = frames({0});
    expect_page("wifi_join", sent.back());
    backend.client = true;
    sent = frames({0, 0});
    expect_page("wifi_web", sent.back());
}

}  // namespace
