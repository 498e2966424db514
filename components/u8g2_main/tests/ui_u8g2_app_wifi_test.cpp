/*
 * Steps the Wi-Fi page machine by hand, one run() call at a time, and checks its mode, its answer,
 * the files it makes and the calls recorded by a fake backend. The store key u8g2_wifi_mode
 * selects the access-point set-up or listening, while key states, a joined client and the shared
 * status move the pages. taken_calls() also empties the record, so a comparison covers only the
 * calls since the last one. The two QR tests at the end draw into a u8g2 buffer and check its
 * pixels.
 */
#include "u8g2_main/ui_u8g2_app_wifi.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <qrencode.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>

#include "oled_qr_code.h"
#include "oled_test_support.h"
#include "test_support/eventually.h"
#include "tools/kv_store.h"

namespace {

using nlohmann::json;
using test_support::in_root;
using Mode = UIU8G2AppWifi::WifiMode;

// What run() answers on the step that takes DEINIT back to INIT. Other steps of a started machine
// answer 0 here, and run() without init() or without a display answers -1.
constexpr int done = 342286;

class OledWifiTest : public ::testing::Test {
  protected:
    void SetUp() override {
        KVStore::instance().reset();
        // The pointer form of any_cast reaches into display itself, so the object set up here is
        // the one init() gets by address.
        u8g2_Setup_ssd1312_i2c_128x64_noname_f(std::any_cast<u8g2_t>(&display), U8G2_R0, nullptr, nullptr);
        ASSERT_TRUE(wifi.init(UIU8G2AppWifi::InitReso{&display, nullptr, &status}));
        std::filesystem::create_directories(in_root("/tmp"));
    }

    // The tests after this one in the same process find no files of its making.
    void TearDown() override {
        // remove() answers false for a missing file instead of throwing, so tests that made none
        // of these pass too; of a link it removes the link, not the target.
        for (const char* made : {"/tmp/ap.pass", "/tmp/wifi_config", "/victim"})
            std::filesystem::remove(in_root(made));
        KVStore::instance().reset();
    }

    void set_mode(const char* mode) { KVStore::instance().set("u8g2_wifi_mode", mode); }

    // Steps until the page machine leaves the mode (the access point starts on another thread).
    int step_until_not(int mode) {
        int answer = 0;
        EXPECT_TRUE(test_support::eventually([&] {
            // The mode is tested before each step, so once a step has left it the next mode has
            // not run yet and the caller can inspect it. A non-zero answer ends the wait too.
            if (wifi.current_mode() == mode) answer = wifi.run();
            return wifi.current_mode() != mode || answer != 0;
        })) << UIU8G2AppWifi::mode_name(mode);
        return answer;
    }

    void press(KeyState key) {
        wifi.on_key_status(key);
        EXPECT_EQ(wifi.run(), 0);
    }

    // Leaves INIT in one step and START_AP in as many as the start needs. The start_ap call stays
    // in the backend's record for the caller.
    void reach_join_page() {
        set_mode("ap");
        EXPECT_EQ(wifi.run(), 0);
        ASSERT_EQ(wifi.current_mode(), Mode::START_AP);
        step_until_not(Mode::START_AP);
        ASSERT_EQ(wifi.current_mode(), Mode::DRAW_PAGE1);
    }

    std::any display = u8g2_t{};
    GuardedBasicStatus status;
    oled_test::FakeWifiBackend backend;
    // Declared last, so it is destroyed before the display, status and backend handed to it.
    UIU8G2AppWifi wifi{backend};
};

TEST_F(OledWifiTest, InitNeedsItsStartRecordWithAStatus) {
    UIU8G2AppWifi other{backend};
    EXPECT_EQ(other.run(), -1);
    EXPECT_FALSE(other.init(std::any{}));
    EXPECT_FALSE(other.init(5));
    EXPECT_FALSE(other.init(UIU8G2AppWifi::InitReso{&display, nullptr, nullptr}));
    // A null display passes init() and shows only as -1 from run(), while a null status is refused
    // at once.
    EXPECT_TRUE(other.init(UIU8G2AppWifi::InitReso{nullptr, nullptr, &status}));
    EXPECT_EQ(other.run(), -1);  // no u8g2 object
    EXPECT_TRUE(other.probe());
}

TEST_F(OledWifiTest, TheSetUpWalksFromTheAccessPointToTheStationAddress) {
    reach_join_page();
    EXPECT_EQ(test_support::read_file(in_root("/tmp/ap.pass")), "11223341\n");
    struct stat info {};
    ASSERT_EQ(::stat(in_root("/tmp/ap.pass").c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0600U);
    EXPECT_EQ(test_support::read_file(in_root("/tmp/wifi_config")), " ");
    EXPECT_EQ(backend.taken_calls(), (std::vector<std::string>{"start_ap Vormand-a1 11223341"}));

    press(0);
    EXPECT_EQ(wifi.current_mode(), Mode::DRAW_PAGE1);
    // The join page stays until a step sees a client, then gives way to DRAW_PAGE2.
    backend.client = true;
    press(0);
    EXPECT_EQ(wifi.current_mode(), Mode::DRAW_PAGE2);
    // A short press turns between the two pages.
    const std::vector<std::pair<KeyState, int>> presses = {
        {1, Mode::DRAW_PAGE2},   {0, Mode::DRAW_PAGE1_2}, {1, Mode::DRAW_PAGE1_2},
        {0, Mode::DRAW_PAGE2_2}, {1, Mode::DRAW_PAGE2_2}, {0, Mode::DRAW_PAGE1_2},
        {1, Mode::DRAW_PAGE1_2}, {0, Mode::DRAW_PAGE2_2}, {0, Mode::DRAW_PAGE2_2}};
    // The page turns on the 0 that follows a 1, not on the 1 itself: from DRAW_PAGE2 a 1 stays and
    // the next 0 gives DRAW_PAGE1_2. The last entry is a second 0 in a row and turns nothing.
    for (const auto& [key, mode] : presses) {
        press(key);
        EXPECT_EQ(wifi.current_mode(), mode);
    }
    {
        // The block releases the lock before the next press, because run() reads the status under
        // it on this same thread.
        std::unique_lock guard(status.lock);
        status.status.has_wlan_ip = true;
    }
    press(0);
    EXPECT_EQ(wifi.current_mode(), Mode::STOP_AP);
    // STOP_AP takes two steps: the configuration file is gone after the first, and DEINIT is
    // reached after the second.
    EXPECT_EQ(wifi.run(), 0);
    EXPECT_FALSE(std::filesystem::exists(in_root("/tmp/wifi_config")));
    EXPECT_EQ(wifi.run(), 0);
    EXPECT_EQ(wifi.current_mode(), Mode::DEINIT);
    EXPECT_EQ(wifi.run(), done);
    EXPECT_EQ(wifi.current_mode(), Mode::INIT);
    // The match is exact, so this ending makes no ap_stop call, unlike a long press. The six ap_ip
    // calls equal the steps begun on DRAW_PAGE2 or DRAW_PAGE2_2: table entries 1, 2, 5, 6 and 9,
    // and the press that sees the station address.
    EXPECT_THAT(backend.taken_calls(),
                testing::ElementsAre("start_listening", "ap_ip", "ap_ip", "ap_ip", "ap_ip", "ap_ip", "ap_ip",
                                     "stop_listening", "stop_listening"));
}

TEST_F(OledWifiTest, ALongPressEndsTheSetUpOnEveryPage) {
    for (const bool client : {false, true}) {
        SCOPED_TRACE(client);
        backend.client = client;
        reach_join_page();
        // Without a client this step stays on DRAW_PAGE1, with one it moves to DRAW_PAGE2, so the
        // long press is tried from both.
        press(0);
        // Drops the calls made so far, so the ap_stop found below comes from the long press.
        backend.taken_calls();
        press(2);
        EXPECT_EQ(wifi.current_mode(), Mode::DEINIT);
        EXPECT_EQ(wifi.run(), done);
        EXPECT_THAT(backend.taken_calls(), testing::Contains("ap_stop"));
        EXPECT_FALSE(backend.listening);
        EXPECT_FALSE(std::filesystem::exists(in_root("/tmp/wifi_config")));
        // Puts the key back to 0 so that the long press does not carry over into the next pass.
        wifi.on_key_status(0);
    }
    // Each entry made new credentials.
    EXPECT_EQ(backend.credentials_made, 2);
    EXPECT_EQ(test_support::read_file(in_root("/tmp/ap.pass")), "11223342\n");
}

TEST_F(OledWifiTest, AFailedStartTriesAgainWithNewCredentials) {
    backend.start_fails = true;
    set_mode("ap");
    wifi.run();
    step_until_not(Mode::START_AP);
    EXPECT_EQ(wifi.current_mode(), Mode::INIT);
    // The step out of INIT writes the password file, so the second password is there before the
    // second start has succeeded.
    wifi.run();
    EXPECT_EQ(test_support::read_file(in_root("/tmp/ap.pass")), "11223342\n");
    backend.start_fails = false;
    step_until_not(Mode::START_AP);
    EXPECT_EQ(wifi.current_mode(), Mode::DRAW_PAGE1);
}

TEST_F(OledWifiTest, ALongPressLeavesAnAccessPointThatNeverStarts) {
    backend.start_fails = true;
    set_mode("ap");
    wifi.run();
    wifi.on_key_status(2);
    // The start runs on another thread, so the number of steps before the long press takes effect
    // is not fixed.
    EXPECT_TRUE(test_support::eventually([&] { return wifi.run() == done; }));
    EXPECT_THAT(backend.taken_calls(), testing::Contains("ap_stop"));
    EXPECT_EQ(wifi.current_mode(), Mode::INIT);
}

TEST_F(OledWifiTest, ThePasswordFileIsNeverWrittenThroughALink) {
    const auto victim = test_support::root() / "victim";
    test_support::write_file(victim, "keep");
    std::filesystem::create_symlink(victim, in_root("/tmp/ap.pass"));
    set_mode("ap");
    wifi.run();
    EXPECT_EQ(test_support::read_file(victim), "keep");
    // symlink_status() does not follow links, so this holds only if the link itself was replaced
    // by a file.
    EXPECT_TRUE(std::filesystem::is_regular_file(std::filesystem::symlink_status(in_root("/tmp/ap.pass"))));
    EXPECT_EQ(test_support::read_file(in_root("/tmp/ap.pass")), "11223341\n");
}

TEST_F(OledWifiTest, APasswordFileThatCannotBeWrittenWholeIsNotLeft) {
    // A child whose files may not grow past four bytes, as on a full /tmp: the write stops short.
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        ::signal(SIGXFSZ, SIG_IGN);
        // The password file needs nine bytes, eight digits and a newline, so four cut it short.
        // With SIGXFSZ ignored the write fails instead of killing the child, and the parent keeps
        // its own limit.
        const rlimit limit{4, 4};
        ::setrlimit(RLIMIT_FSIZE, &limit);
        set_mode("ap");
        (void)wifi.run();
        ::_exit(wifi.current_mode() == Mode::START_AP ? 0 : 1);
    }
    int ended = 0;
    ASSERT_EQ(::waitpid(child, &ended, 0), child);
    // Exit code 0 means the child reached START_AP: the set-up goes on without the password file.
    EXPECT_TRUE(WIFEXITED(ended) && WEXITSTATUS(ended) == 0);
    EXPECT_FALSE(std::filesystem::exists(std::filesystem::symlink_status(in_root("/tmp/ap.pass"))));
}

TEST_F(OledWifiTest, ListenAppliesPostedCredentialsOnce) {
    set_mode("listen");
    EXPECT_TRUE(wifi.set({{"ssid", "home"}}).has_value());
    EXPECT_EQ(wifi.run(), 0);
    EXPECT_TRUE(backend.taken_calls().empty());  // no password yet
    EXPECT_TRUE(wifi.set({{"passwd", "se cret;\"x"}}).has_value());
    EXPECT_EQ(wifi.run(), 0);
    // Quotes, spaces and semicolons reach the backend unchanged.
    EXPECT_EQ(backend.taken_calls(), (std::vector<std::string>{"connect home se cret;\"x"}));
    EXPECT_EQ(wifi.run(), 0);
    EXPECT_TRUE(backend.taken_calls().empty());
    // The connect call alone does not count as connected; that follows the station address seen by
    // a later step.
    EXPECT_EQ(wifi.get(), (json{{"connected", false}}));
    backend.station_address = true;
    EXPECT_EQ(wifi.run(), 0);
    EXPECT_EQ(wifi.get(), (json{{"connected", true}}));
}

TEST_F(OledWifiTest, CredentialsPostedDuringAConnectionAreKept) {
    set_mode("listen");
    // The hook posts from inside connect, on the thread that is in run(), so set() must not need a
    // lock held across that call.
    backend.during_connect = [this] {
        backend.during_connect = nullptr;
        EXPECT_TRUE(wifi.set({{"ssid", "second"}, {"passwd", "pw2"}}).has_value());
    };
    ASSERT_TRUE(wifi.set({{"ssid", "first"}, {"passwd", "pw1"}}).has_value());
    // Three steps for two pairs leave room for a repeated connect, which the exact comparison
    // would catch.
    wifi.run();
    wifi.run();
    wifi.run();
    EXPECT_EQ(backend.taken_calls(), (std::vector<std::string>{"connect first pw1", "connect second pw2"}));
}

TEST_F(OledWifiTest, BeforeInitASetConnectsAtOnce) {
    UIU8G2AppWifi idle{backend};
    // Before init() no run() step could apply the pair, so set() connects before it returns.
    ASSERT_TRUE(idle.set({{"ssid", "home"}, {"passwd", "pw"}}).has_value());
    EXPECT_EQ(backend.taken_calls(), (std::vector<std::string>{"connect home pw"}));
}

TEST_F(OledWifiTest, WifiSetRefusesWhatItCannotTake) {
    struct Case {
        std::string interface;
        json request;
        std::optional<std::string> error;
    };
    const Case cases[] = {
        {"", {{"ssid", "a"}}, "No WIFI device."},
        {"wlan0", {{"connected", true}}, "Do not allow modification of the connected field."},
        {"wlan0", json::array({1}), "Input type error: not a json object"},
        {"wlan0", "text", "Input type error: not a json object"},
        {"wlan0", {{"ssid", 5}}, std::nullopt},
        {"wlan0", {{"other", "x"}}, std::nullopt},
    };
    for (const auto& c : cases) {
        backend.interface_name = c.interface;
        const auto answer = wifi.set(c.request);
        // A case without an error is accepted yet has no effect: a value of the wrong type and an
        // unknown key are ignored.
        if (c.error) {
            EXPECT_EQ(answer, std::unexpected(*c.error)) << c.request.dump();
        } else {
            EXPECT_TRUE(answer.has_value()) << c.request.dump();
        }
    }
    set_mode("listen");
    wifi.run();
    EXPECT_TRUE(backend.taken_calls().empty());
    EXPECT_EQ(wifi.get(), (json{{"connected", false}}));
}

TEST_F(OledWifiTest, CredentialsPostedDuringTheSetUpAreDroppedAtItsEnd) {
    reach_join_page();
    ASSERT_TRUE(wifi.set({{"ssid", "home"}, {"passwd", "pw"}}).has_value());
    press(2);
    EXPECT_EQ(wifi.run(), done);
    set_mode("listen");
    wifi.run();
    // The record also holds the calls of the set-up, so only the absence of this one is checked.
    EXPECT_THAT(backend.taken_calls(), testing::Not(testing::Contains("connect home pw")));
}

// Each module of the symbol as 2 x 2 pixels from (3, 3): dark ones cleared on the lit page.
TEST(OledQrCodeTest, ModulesBecomeTwoByTwoPixels) {
    u8g2_t u8g2{};
    u8g2_Setup_ssd1312_i2c_128x64_noname_f(&u8g2, U8G2_R0, nullptr, nullptr);
    u8g2_ClearBuffer(&u8g2);
    u8g2_DrawBox(&u8g2, 0, 0, 128, 64);
    const std::string text = "WIFI:T:WPA;S:Vormand-Q7;P:44771100;;";
    oled::draw_qrcode(&u8g2, 3, 3, text);
    QRcode* symbol = QRcode_encodeString(text.c_str(), 3, QR_ECLEVEL_L, QR_MODE_8, 1);
    ASSERT_NE(symbol, nullptr);
    // Version 3 has 17 + 4 * 3 = 29 modules a side; the loops below index data by that width.
    ASSERT_EQ(symbol->width, 29);
    const auto picture = oled_test::picture_of(u8g2_GetBufferPtr(&u8g2));
    int mismatches = 0;
    for (int i = 0; i < 29; ++i) {
        for (int j = 0; j < 29; ++j) {
            // The lowest bit of a libqrencode module is 1 for dark.
            const char expected = (symbol->data[i * 29 + j] & 1) ? '.' : '#';
            for (int d = 0; d < 4; ++d) {
                // d / 2 picks the row and d % 2 the column within a module. The last module, i = j
                // = 28, ends at pixel 3 + 56 + 1 = 60 both ways.
                if (picture[size_t(3 + 2 * i + d / 2)][size_t(3 + 2 * j + d % 2)] != expected) ++mismatches;
            }
        }
    }
    QRcode_free(symbol);
    EXPECT_EQ(mismatches, 0);
    // Around the symbol the page stays lit.
    EXPECT_EQ(picture[2].substr(0, 64), std::string(64, '#'));
    // Row 61 is the first below the symbol, which fills rows 3 to 60.
    EXPECT_EQ(picture[61].substr(0, 64), std::string(64, '#'));
}

TEST(OledQrCodeTest, ATextTooLongForVersionThreeDrawsNothing) {
    u8g2_t u8g2{};
    u8g2_Setup_ssd1312_i2c_128x64_noname_f(&u8g2, U8G2_R0, nullptr, nullptr);
    u8g2_ClearBuffer(&u8g2);
    // The text has 49 + 40 = 89 bytes, and version 3 at level L holds 53. The buffer starts dark,
    // so a single lit pixel would show.
    oled::draw_qrcode(&u8g2, 3, 3,
                      "http://192.168.144.254/#/wifi?p=12345678&padding=" + std::string(40, 'x'));
    EXPECT_EQ(oled_test::picture_of(u8g2_GetBufferPtr(&u8g2)), oled_test::Picture(64, std::string(128, '.')));
}

}  // namespace
