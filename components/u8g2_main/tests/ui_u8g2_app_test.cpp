/*
 * Runs the OLED app's probing, initialisation, frame loop and settings against a journalled bus, a
 * fake clock and a settings file under the sandbox root. start() builds the app from seams() and
 * initialises it. While run() draws frames, its pause seam moves the clock and hands control to
 * on_pause, where a test looks at the mode or the journal, sets the next key state and ends the
 * loop through need_exit in the KVStore. The store and the signal handling belong to the whole
 * process, so TearDown resets them.
 */
#include "u8g2_main/ui_u8g2_app.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <condition_variable>
#include <csignal>
#include <future>
#include <mutex>
#include <optional>

#include "oled_test_support.h"
#include "recording_i2c_device_io.h"
#include "test_support/eventually.h"
#include "test_support/process_end.h"
#include "tools/kv_store.h"
#include "tools/toml_file_parser.h"

namespace {

using namespace std::chrono_literals;
using nlohmann::json;
using oled_test::Picture;
using test_support::in_root;

// Compared with current_mode(). The enum is unscoped, so its names go into a std::vector<int>
// without a cast.
enum : int { B = 0, DARK = 1, PROMPT = 2, PAGES = 3, RESET_PROMPT = 4, RESET = 5 };

// A sub-app that ends the Wi-Fi pages after a number of "ap" steps and records the mode of every call.
class ScriptedWifiApp : public UIU8G2AppWifi {
  public:
    ScriptedWifiApp(IOledWifiBackend& backend, int ap_steps) : UIU8G2AppWifi(backend), ap_steps_(ap_steps) {}

    using UIU8G2AppWifi::init;
    bool init(std::any) override { return init_answer; }
    int run() override {
        const auto wifi_mode = KVStore::instance().get_string("u8g2_wifi_mode").value_or("missing");
        runs.push_back(wifi_mode);
        // With ap_steps_ = 2 the first "ap" run answers 0 and the second ends the pages. The count
        // then starts again, so the pages can be opened anew.
        if (wifi_mode == "ap" && ++ap_runs_ >= ap_steps_) {
            ap_runs_ = 0;
            return UIU8G2App::wifi_pages_done;
        }
        return 0;
    }

    bool init_answer = true;
    std::vector<std::string> runs;

  private:
    int ap_steps_;
    int ap_runs_ = 0;
};

struct Frame {
    // Not explicit, so a test can write {0} or {0, 1000ms} for a frame.
    Frame(KeyState state, std::chrono::milliseconds until_next = 100ms,
          std::optional<json> set = std::nullopt)
        : key(state), length(until_next), ui_set(std::move(set)) {}

    KeyState key;
    // At least 100 ms, because run_frames takes that much off for the loop's own pause; less would
    // turn the clock back.
    std::chrono::milliseconds length;  // until the next frame
    std::optional<json> ui_set;        // posted after the frame
};

class OledAppTest : public ::testing::Test {
  protected:
    void SetUp() override {
        KVStore::instance().reset();
        // One display on bus 3. Tests that need other displays replace this list before they
        // probe.
        io.present = std::set<std::pair<std::string, int>>{{in_root("/dev/i2c-3").string(), 0x3c}};
        test_support::write_file(in_root("/etc/kvm/lumeno.toml"), "[oled]\nsleep = 0\ndir = false\n");
        tools::TomlFileParser::set_path(in_root("/etc/kvm/lumeno.toml").string());
        // A null new action only reads the current one, which TearDown puts back.
        sigaction(SIGRTMIN + 1, nullptr, &snapshot_request_before);
    }

    // The tests after this one in the same process find the root, the store and the signal as they were.
    void TearDown() override {
        // The app goes first: its destructor still writes to the bus, and the files and the signal
        // should be restored with no app alive.
        app.reset();
        std::filesystem::remove_all(in_root("/dev/shm/corvane"));
        std::filesystem::remove(test_support::root() / "victim");
        std::filesystem::remove(in_root("/etc/kvm/lumeno.toml"));
        KVStore::instance().reset();
        sigaction(SIGRTMIN + 1, &snapshot_request_before, nullptr);
    }

    UIU8G2App::Seams seams() {
        return {&io, [this] { return clock.now; },
                [this](std::chrono::milliseconds pause) {
                    clock.advance(pause);
                    if (on_pause) on_pause();
                },
                [this]() -> std::expected<void, std::string> {
                    ++resets;
                    return {};
                },
                save_settings};
    }

    // Returns void because the ASSERT macros need it. A second call in the same test builds the
    // new app before the old one is destroyed.
    void start(std::shared_ptr<UIU8G2AppWifi> sub_app = nullptr) {
        app = std::make_unique<UIU8G2App>(seams());
        app->init("debug", "console", "");
        ASSERT_TRUE(app->probe());
        // Address 0 on bus 0 matches no display in the list, so init falls back to the first one
        // found.
        ASSERT_TRUE(app->init(UIU8G2App::InitReso{0, 0, std::move(sub_app)}));
    }

    // Runs the frames with their key states; answers the mode after each frame.
    std::vector<int> run_frames(const std::vector<Frame>& frames) {
        std::vector<int> modes;
        size_t k = 0;
        app->on_key_status(frames.front().key);
        on_pause = [&] {
            modes.push_back(app->current_mode());
            pictures.push_back(oled_test::last_frame_on_wire(journal));
            // Emptied for each frame, so a picture shows what that frame alone sent.
            journal.clear();
            // The pause seam has already moved the clock, taken here as 100 ms; a frame of 1000 ms
            // adds the other 900.
            clock.advance(frames[k].length - 100ms);
            if (frames[k].ui_set) {
                EXPECT_TRUE(app->set(*frames[k].ui_set).has_value());
            }
            if (++k < frames.size()) {
                app->on_key_status(frames[k].key);
            } else {
                KVStore::instance().set("need_exit", "true");
            }
        };
        // An earlier run leaves the key at "true", so it is put back before the loop starts again.
        KVStore::instance().set("need_exit", "false");
        EXPECT_EQ(app->run(), 0);
        // The hook refers to locals of this function and must not outlive it.
        on_pause = nullptr;
        return modes;
    }

    std::vector<std::string> journal;
    RecordingI2CDeviceIo io{journal};
    oled_test::FakeClock clock;
    std::function<void()> on_pause;
    std::function<bool(const UIU8G2App::Settings&)> save_settings;  // the configuration file's when empty
    // Atomic because the factory reset runs on a thread of its own.
    std::atomic<int> resets{0};
    std::vector<Picture> pictures;
    oled_test::FakeWifiBackend backend;
    // Declared after the bus, the clock and the hooks it uses, so it is destroyed before them.
    std::unique_ptr<UIU8G2App> app;
    struct sigaction snapshot_request_before {};
};

TEST_F(OledAppTest, ProbeKeepsTheAnsweringDisplaysInTableOrder) {
    io.present = std::set<std::pair<std::string, int>>{{in_root("/dev/i2c-5").string(), 0x3c},
                                                       {in_root("/dev/i2c-0").string(), 0x3c}};
    UIU8G2App oled(seams());
    ASSERT_TRUE(oled.probe());
    // Bus 0 comes before bus 5 because the probe tries it earlier, as the list of opened buses
    // below shows.
    EXPECT_EQ(oled.devices_found(), (std::vector<UIU8G2App::I2CDevice>{{0, 0x3c}, {5, 0x3c}}));
    std::vector<std::string> opened;
    for (const auto& line : journal) {
        // The last character of the path is the bus number.
        if (line.rfind("open ", 0) == 0) opened.push_back(line.substr(line.size() - 1));
    }
    EXPECT_EQ(opened, (std::vector<std::string>{"7", "3", "0", "6", "5", "4", "2", "1"}));
    // Each answering candidate is opened, selected, read and closed again.
    EXPECT_THAT(journal, testing::IsSupersetOf({"slave 10 0x3c", "read 10", "close 10"}));
}

TEST_F(OledAppTest, InitUsesTheWantedDisplayOrElseTheFirstFound) {
    io.present = std::set<std::pair<std::string, int>>{{in_root("/dev/i2c-5").string(), 0x3c},
                                                       {in_root("/dev/i2c-0").string(), 0x3c}};
    struct Case {
        UIU8G2App::InitReso wanted;
        const char* bus_opened;
    };
    // InitReso takes the address before the bus, while I2CDevice above takes the bus first. The
    // third case names a bus that was found but another address, and so gets the first display.
    for (const auto& c : {Case{{0, 0, nullptr}, "/dev/i2c-0"}, Case{{0x3c, 5, nullptr}, "/dev/i2c-5"},
                          Case{{0x3d, 5, nullptr}, "/dev/i2c-0"}}) {
        UIU8G2App oled(seams());
        ASSERT_TRUE(oled.probe());
        // Drops the probe's own opens, so the first line left is the open made by init.
        journal.clear();
        ASSERT_TRUE(oled.init(c.wanted));
        ASSERT_FALSE(journal.empty());
        EXPECT_EQ(journal.front(), "open " + in_root(c.bus_opened).string()) << c.bus_opened;
        // A second init succeeds whatever it is given, here a string where a start record belongs.
        EXPECT_TRUE(oled.init(std::string("ignored once initialised")));
    }
}

TEST_F(OledAppTest, InitRefusesWithoutADisplayOrAStartRecord) {
    UIU8G2App oled(seams());
    EXPECT_FALSE(oled.init(UIU8G2App::InitReso{}));  // not probed: nothing found
    io.present->clear();
    EXPECT_FALSE(oled.probe());
    EXPECT_FALSE(oled.init(UIU8G2App::InitReso{}));
    io.present = std::set<std::pair<std::string, int>>{{in_root("/dev/i2c-3").string(), 0x3c}};
    ASSERT_TRUE(oled.probe());
    // Now a display is there, but an empty std::any and an int are no start record.
    EXPECT_FALSE(oled.init(std::any{}));
    EXPECT_FALSE(oled.init(42));
    // run() answers -1 as long as no init has succeeded. The refusals before do no lasting harm,
    // as the next line shows.
    EXPECT_EQ(oled.run(), -1);
    EXPECT_TRUE(oled.init(UIU8G2App::InitReso{}));
}

TEST_F(OledAppTest, TheModeMachineFollowsTheKey) {
    struct Case {
        const char* name;
        std::string server_type;
        // No value stands for a missing Wi-Fi interface, false for an interface without an
        // address.
        std::optional<bool> has_wlan_ip;
        // Without a value the key stays out of the store.
        std::optional<int> sleep_s;
        std::vector<Frame> frames;
        // The mode after each frame, one entry per frame.
        std::vector<int> modes;
        // The Wi-Fi mode at each call of the sub-app. There may be fewer calls than frames: the
        // first long press case has seven frames and six calls.
        std::vector<std::string> sub_app_runs;  // checked when not empty
    };
    // A short press acts on release: in the first case key state 1 leaves frame 2 at B, and the 0
    // in frame 3 gives DARK. With an idle time of 2 s and frames 1000 ms apart, the third frame
    // comes 2000 ms after the first and is dark. In the last case 1e300 keeps the next frame lit
    // and -1e300 darkens the one after.
    const Case cases[] = {
        {"a short press darkens the display, the next lights it",
         "Vormand",
         false,
         std::nullopt,
         {{0}, {1}, {0}, {0}, {1}, {0}, {0}},
         {B, B, DARK, DARK, DARK, B, B},
         {}},
        {"a long press opens the Wi-Fi pages until the sub-app ends them",
         "Vormand",
         false,
         std::nullopt,
         {{0}, {2}, {2}, {0}, {0}, {0}, {0}},
         {B, PROMPT, PROMPT, PAGES, PAGES, B, B},
         {"listen", "listen", "listen", "ap", "ap", "listen"}},
        {"a key still held after the pages opens them again only after an idle frame",
         "Vormand",
         false,
         std::nullopt,
         {{2}, {0}, {2}, {2}, {2}, {0}, {2}},
         {PROMPT, PAGES, PAGES, B, B, B, PROMPT},
         {}},
        {"a press held on into a long press does not darken the page it returns to",
         "Vormand",
         false,
         std::nullopt,
         {{1}, {2}, {0}, {0}, {0}, {0}},
         {B, PROMPT, PAGES, PAGES, B, B},
         {}},
        {"a long-long press reaches the reset prompt",
         "Vormand",
         true,
         std::nullopt,
         {{2}, {3}, {3}},
         {PROMPT, RESET_PROMPT, RESET_PROMPT},
         {}},
        {"without a Wi-Fi interface the long press returns to the status page",
         "Vormand",
         std::nullopt,
         std::nullopt,
         {{2}, {0}, {2}, {3}},
         {PROMPT, B, PROMPT, RESET_PROMPT},
         {"listen", "listen", "listen", "listen"}},
        {"PiKVM never opens the Wi-Fi pages",
         "PiKVM",
         false,
         std::nullopt,
         {{2}, {0}, {0}},
         {PROMPT, PAGES, B},
         {"listen", "listen"}},
        {"the display goes dark after the idle time",
         "Vormand",
         false,
         2,
         {{0, 1000ms}, {0, 1000ms}, {0, 1000ms}, {0, 1000ms}},
         {B, B, DARK, DARK},
         {}},
        {"a negative idle time darkens one frame after every wake-up",
         "Vormand",
         false,
         -1,
         {{0}, {1}, {0}, {0}},
         {DARK, DARK, B, DARK},
         {}},
        {"a new idle time wakes a dark display",
         "Vormand",
         false,
         1,
         {{0, 1000ms}, {0, 1000ms, json{{"sleep_s", 5}}}, {0, 1000ms}},
         {B, DARK, B},
         {}},
        {"an idle time beyond any range darkens nothing and overflows nothing",
         "Vormand",
         false,
         std::nullopt,
         {{0, 1000ms, json{{"sleep_s", 1e300}}}, {0, 1000ms, json{{"sleep_s", -1e300}}}, {0, 1000ms}},
         {B, B, DARK},
         {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Clears what the case before left in the store, such as its idle time. The new idle time
        // must be there before start(), when the app takes it over.
        KVStore::instance().reset();
        if (c.sleep_s) KVStore::instance().set_int("oled_sleep_s", *c.sleep_s);
        auto sub_app = std::make_shared<ScriptedWifiApp>(backend, 2);
        start(sub_app);
        BasicStatus status;
        status.server_type = c.server_type;
        status.has_wlan_ip = c.has_wlan_ip;
        // Given before the first frame, since the server type and the Wi-Fi state decide where a
        // long press leads.
        app->on_basic_status(status);
        EXPECT_EQ(run_frames(c.frames), c.modes);
        if (!c.sub_app_runs.empty()) {
            EXPECT_EQ(sub_app->runs, c.sub_app_runs);
        }
    }
}

TEST_F(OledAppTest, TheFactoryResetRunsOnceWhileThePageTurns) {
    start();
    BasicStatus status;
    status.has_wlan_ip = false;
    app->on_basic_status(status);
    const std::vector<KeyState> keys = {2, 3, 0};
    std::vector<int> modes;
    app->on_key_status(keys[0]);
    // The reset runs on a thread of its own: the page turns until it has finished.
    const auto give_up = std::chrono::steady_clock::now() + test_support::patience;
    on_pause = [&] {
        modes.push_back(app->current_mode());
        // After the last key the state stays 0, so the key remains released while the reset runs.
        if (modes.size() < keys.size()) app->on_key_status(keys[modes.size()]);
        // The size check keeps an early B from ending the loop before the keys have been played.
        if ((app->current_mode() == B && modes.size() > keys.size()) ||
            std::chrono::steady_clock::now() > give_up)
            KVStore::instance().set("need_exit", "true");
    };
    app->run();
    // Four fixed entries and at least one more for the return to B.
    ASSERT_GE(modes.size(), 5U);
    EXPECT_EQ(std::vector<int>(modes.begin(), modes.begin() + 4),
              (std::vector<int>{PROMPT, RESET_PROMPT, RESET, RESET}));
    EXPECT_EQ(modes.back(), B);
    EXPECT_EQ(resets.load(), 1);
}

TEST_F(OledAppTest, StatusFieldsAndSleepFollowTheFrames) {
    start();
    EXPECT_EQ(app->get(),
              (json{{"ui_type", "0.91 OLED"},
                    {"deprecated", json::array()},
                    {"sleep_s", 0},
                    {"sleep", false},
                    {"dir", false},
                    {"status", {{"eth", false}, {"hid", false}, {"wifi", false}, {"hdmi", false}}}}));
    BasicStatus status;
    // An address sets eth, while the false for Wi-Fi leaves wifi off. One of the two HDMI signals
    // is enough for hdmi to become true.
    status.has_eth_ip = true;
    status.has_wlan_ip = false;
    status.hdmi_signal = false;
    status.hdmi_signal2 = true;
    app->on_basic_status(status);
    std::vector<json> documents;
    // A short press: the third frame turns dark, but its document still says awake.
    auto frames = std::vector<Frame>{{0}, {1}, {0}};
    size_t k = 0;
    app->on_key_status(0);
    on_pause = [&] {
        documents.push_back(app->get());
        if (++k < frames.size()) {
            app->on_key_status(frames[k].key);
        } else {
            KVStore::instance().set("need_exit", "true");
        }
    };
    app->run();
    ASSERT_EQ(documents.size(), 3U);
    EXPECT_EQ(documents[0]["status"], (json{{"eth", true}, {"hid", false}, {"wifi", false}, {"hdmi", true}}));
    EXPECT_EQ(documents[0]["sleep"], false);
    EXPECT_EQ(documents[2]["sleep"], false);  // written by the frame that turned dark
    on_pause = nullptr;
    // The first run left the key at "true". One more frame is needed to bring the dark state into
    // the document.
    KVStore::instance().set("need_exit", "false");
    on_pause = [&] {
        documents.push_back(app->get());
        KVStore::instance().set("need_exit", "true");
    };
    app->run();
    EXPECT_EQ(documents.back()["sleep"], true);
}

TEST_F(OledAppTest, UiSetMergesKnownKeysAndSavesTheSettings) {
    // These differ from the file's 0 and false, so the checks after start() show that the store
    // wins over the file.
    KVStore::instance().set_int("oled_sleep_s", 7);
    KVStore::instance().set_bool("oled_dir", true);
    start();
    const json initial = app->get();
    EXPECT_EQ(initial["sleep_s"], 7);
    EXPECT_EQ(initial["dir"], true);
    struct Case {
        const char* name;
        json request;
        // The top-level keys of the document that change; the rest must stay as in initial.
        json changes;
        // What the file holds afterwards; without a value it keeps the 0 or true written before
        // the case.
        std::optional<int> saved_sleep;
        std::optional<bool> saved_dir;
    };
    // An integer outside the range of int is clamped in both places: 9223372036854775807 becomes
    // 2147483647. The float 2.5 goes into the document while the file keeps its 0. A value of the
    // wrong type is passed over, and the request still succeeds.
    const Case cases[] = {
        {"sleep_s and an unknown key", {{"sleep_s", 30}, {"foo", 1}}, {{"sleep_s", 30}}, 30, std::nullopt},
        {"a float sleep_s is used but not saved",
         {{"sleep_s", 2.5}},
         {{"sleep_s", 2.5}},
         std::nullopt,
         std::nullopt},
        {"a huge sleep_s counts as the largest int",
         {{"sleep_s", 9223372036854775807LL}},
         {{"sleep_s", 2147483647}},
         2147483647,
         std::nullopt},
        {"a very negative sleep_s counts as the smallest int",
         {{"sleep_s", -9223372036854775807LL}},
         {{"sleep_s", -2147483648LL}},
         -2147483647 - 1,
         std::nullopt},
        {"a status field until the next frame",
         {{"status", {{"eth", true}}}},
         {{"status", {{"eth", true}, {"hid", false}, {"wifi", false}, {"hdmi", false}}}},
         std::nullopt,
         std::nullopt},
        {"dir as a number changes nothing", {{"dir", 1}}, json::object(), std::nullopt, std::nullopt},
        {"dir as a boolean", {{"dir", false}}, {{"dir", false}}, std::nullopt, false},
        {"sleep_s as a string changes nothing",
         {{"sleep_s", "5"}},
         json::object(),
         std::nullopt,
         std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        test_support::write_file(in_root("/etc/kvm/lumeno.toml"), "[oled]\nsleep = 0\ndir = true\n");
        tools::TomlFileParser::set_path(in_root("/etc/kvm/lumeno.toml").string());
        // Each case gets a fresh app, which starts from the store's 7 and true again, whatever the
        // case before has set.
        start();
        EXPECT_TRUE(app->set(c.request).has_value());
        // The app's answer, to be matched by wanted.
        json expected = app->get();
        json wanted = initial;
        // Replaces a key whole, which is why the status case lists all four fields.
        for (const auto& [key, value] : c.changes.items()) wanted[key] = value;
        EXPECT_EQ(expected, wanted);
        EXPECT_EQ(tools::TomlFileParser::get<int>("oled.sleep"), c.saved_sleep.value_or(0));
        EXPECT_EQ(tools::TomlFileParser::get<bool>("oled.dir"), c.saved_dir.value_or(true));
    }
    // Only a request that is no object at all is refused; unknown keys and wrong types are not.
    EXPECT_EQ(app->set(json::array({1})),
              std::unexpected(std::string("Input type error: not a json object")));
}

TEST_F(OledAppTest, ASettingThatCannotBeSavedIsRefusedAndNotApplied) {
    start();
    // Changed after start(), so the app comes up normally and only the saving fails.
    tools::TomlFileParser::set_path(in_root("/etc/kvm/missing.toml").string());
    EXPECT_FALSE(app->set({{"sleep_s", 30}}).has_value());
    EXPECT_FALSE(app->set({{"dir", true}}).has_value());
    EXPECT_EQ(app->get()["sleep_s"], 0);
    EXPECT_EQ(app->get()["dir"], false);
}

TEST_F(OledAppTest, SettingsThatCannotBeWrittenLeaveTheFileAndTheDocumentAgreeing) {
    const auto file = in_root("/etc/kvm/lumeno.toml");
    test_support::write_file(file, "[oled]\nsleep = 0\ndir = false\n");
    tools::TomlFileParser::set_path(file.string());
    start();
    const json before = app->get();
    // The file cannot be replaced, as on a full disk.
    std::filesystem::remove(file);
    // A directory that is not empty stands where the file was, and a file cannot be renamed over
    // it.
    std::filesystem::create_directories(file / "in-the-way");
    // Both settings are refused together, in one message that names them both.
    EXPECT_EQ(app->set({{"sleep_s", 30}, {"dir", true}}),
              std::unexpected(std::string("cannot save oled.sleep, oled.dir")));
    EXPECT_EQ(app->get(), before);
    // The parser, too, must still answer the old values after the failed save.
    EXPECT_EQ(tools::TomlFileParser::get<int>("oled.sleep"), 0);
    EXPECT_EQ(tools::TomlFileParser::get<bool>("oled.dir"), false);
    // TearDown removes this path with remove(), which fails on a directory that is not empty.
    std::filesystem::remove_all(file);
}

TEST_F(OledAppTest, TheDisplayRunsOnWhileASetSavesItsSettings) {
    std::mutex lock;
    std::condition_variable changed;
    bool saving = false;
    bool saved = false;
    save_settings = [&](const UIU8G2App::Settings& settings) {
        std::unique_lock guard(lock);
        saving = true;
        changed.notify_all();
        // Waiting releases the mutex, so the test can go on while the save hangs here.
        changed.wait(guard, [&] { return saved; });
        return tools::TomlFileParser::set_all(settings);
    };
    start();
    auto setting = std::async(std::launch::async, [&] { return app->set({{"sleep_s", 30}}); });
    {
        std::unique_lock guard(lock);
        // Makes sure the save is under way before the frame starts; otherwise the frame could
        // finish first and prove nothing.
        ASSERT_TRUE(changed.wait_for(guard, 20s, [&] { return saving; }));
    }
    auto frame = std::async(std::launch::async, [&] {
        // A single frame. It gets through only if the loop does not wait for the set that is still
        // saving.
        run_frames({Frame(0)});
        return app->get();
    });
    const bool ran = frame.wait_for(20s) == std::future_status::ready;
    {
        std::lock_guard guard(lock);
        // Let the save go before any ASSERT: the future of std::async waits for its thread when
        // destroyed, so an early return would hang the test.
        saved = true;
        changed.notify_all();
    }
    ASSERT_TRUE(ran) << "a frame waited for the settings file";
    EXPECT_EQ(frame.get()["sleep_s"], 0);  // not saved yet
    EXPECT_TRUE(setting.get().has_value());
    EXPECT_EQ(app->get()["sleep_s"], 30);
    EXPECT_EQ(tools::TomlFileParser::get<int>("oled.sleep"), 30);
}

TEST_F(OledAppTest, SetsAtTheSameTimeLeaveTheFileAsTheDocument) {
    // The first save lingers after its write, as a sync on flash does, until the second set is through or
    // waits for it.
    std::mutex lock;
    std::condition_variable changed;
    bool holding = false;
    bool released = false;
    save_settings = [&](const UIU8G2App::Settings& settings) {
        const bool written = tools::TomlFileParser::set_all(settings);
        std::unique_lock guard(lock);
        // Only the first save lingers. It gives up the mutex while it waits, so a second save
        // could run straight through and would be noticed.
        if (!holding) {
            holding = true;
            changed.notify_all();
            changed.wait(guard, [&] { return released; });
        }
        return written;
    };
    start();
    auto first = std::async(std::launch::async, [&] { return app->set({{"sleep_s", 10}, {"dir", true}}); });
    {
        std::unique_lock guard(lock);
        ASSERT_TRUE(changed.wait_for(guard, test_support::patience, [&] { return holding; }));
    }
    // Stays 0 until the second thread has started, which keeps the state check below from looking
    // at a thread that does not exist.
    std::atomic<pid_t> second_thread{0};
    auto second = std::async(std::launch::async, [&] {
        second_thread = ::gettid();
        return app->set({{"sleep_s", 20}, {"dir", false}});
    });
    const auto through = [&] { return second.wait_for(0s) == std::future_status::ready; };
    // Asleep over several looks, not only for a moment as on a busy allocator.
    int asleep = 0;
    const bool settled = test_support::eventually([&] {
        const pid_t thread = second_thread;
        // Counts looks in a row in the sleeping state 'S'; any other state starts again at 0. Five
        // in a row count as waiting for the first set.
        asleep = thread != 0 && test_support::state_of(thread) == 'S' ? asleep + 1 : 0;
        return through() || asleep >= 5;
    });
    // Taken before the release, since afterwards the second set may finish at any time.
    const bool through_while_held = through();
    {
        std::lock_guard guard(lock);
        released = true;
        changed.notify_all();
    }
    ASSERT_TRUE(settled);
    EXPECT_FALSE(through_while_held) << "a set saved and merged while the set before it was saving";
    EXPECT_TRUE(first.get().has_value());
    EXPECT_TRUE(second.get().has_value());
    const json document = app->get();
    // The second set waited, so its values come last and must be the ones in both the document and
    // the file.
    EXPECT_EQ(document["sleep_s"], 20);
    tools::TomlFileParser::set_path(in_root("/etc/kvm/lumeno.toml").string());  // what a restart would read
    EXPECT_EQ(tools::TomlFileParser::get<int>("oled.sleep"), document["sleep_s"].get<int>());
    EXPECT_EQ(tools::TomlFileParser::get<bool>("oled.dir"), document["dir"].get<bool>());
}

TEST_F(OledAppTest, SlowFramesLeaveTheMarkersAndStopTheProgram) {
    start();
    // 64 transfers of 20 ms make 1280 ms of fake time for one frame.
    io.on_transfer = [this] { clock.advance(20ms); };  // about 64 transfers: over a second per frame
    const auto markers = in_root("/dev/shm/corvane/ui");
    std::vector<std::filesystem::path> expected;
    // Three runs: the first leaves u8g2f1, the second adds u8g2f2, and the null entry stands for a
    // third that adds nothing. The element type is spelled out because strings and nullptr
    // together give none.
    for (const char* name : std::initializer_list<const char*>{"u8g2f1", "u8g2f2", nullptr}) {
        KVStore::instance().set("need_exit", "false");
        int pauses = 0;
        on_pause = [&] { ++pauses; };
        EXPECT_EQ(app->run(), 0);
        // The slow frame ends the loop before it reaches a pause, and the app sets need_exit
        // itself.
        EXPECT_EQ(pauses, 0);
        EXPECT_EQ(KVStore::instance().get_string("need_exit"), "true");
        if (name != nullptr) expected.push_back(markers / name);
        std::vector<std::filesystem::path> found;
        for (const auto& entry : std::filesystem::directory_iterator(markers)) found.push_back(entry.path());
        // A directory is listed in no fixed order, while expected is in name order.
        std::ranges::sort(found);
        EXPECT_EQ(found, expected);
    }
    EXPECT_EQ(test_support::read_file(markers / "u8g2f1"), " ");
    EXPECT_EQ(test_support::read_file(markers / "u8g2f2"), " ");
}

TEST_F(OledAppTest, AMarkerPlacedAsALinkIsNotFollowed) {
    start();
    const auto markers = in_root("/dev/shm/corvane/ui");
    std::filesystem::create_directories(markers);
    // The target does not exist, so writing through the link would create it, and that is what the
    // check below looks for.
    std::filesystem::create_symlink(test_support::root() / "victim", markers / "u8g2f1");
    io.on_transfer = [this] { clock.advance(20ms); };
    EXPECT_EQ(app->run(), 0);
    EXPECT_FALSE(std::filesystem::exists(test_support::root() / "victim"));
    // The first name is taken by the link, so the marker goes to the second one as a regular file.
    EXPECT_TRUE(std::filesystem::is_regular_file(markers / "u8g2f2"));
}

TEST_F(OledAppTest, TheLoopEndsWhenTheDisplayStopsAnswering) {
    start();
    int frames = 0;
    on_pause = [&] {
        // An empty list means that no address answers. Resetting the optional instead would let
        // every address answer.
        if (++frames == 3) io.present->clear();
    };
    EXPECT_EQ(app->run(), 0);
    EXPECT_EQ(frames, 3);
    // Tells this ending apart from the slow frames, which set the key to "true".
    EXPECT_FALSE(KVStore::instance().get_string("need_exit").has_value());
}

TEST_F(OledAppTest, DestructionBlanksTheDisplay) {
    start();
    run_frames({{0}});
    // Makes sure something was lit, so that the dark picture below is a change.
    EXPECT_NE(pictures.back(), Picture(64, std::string(128, '.')));
    journal.clear();
    app.reset();
    EXPECT_EQ(oled_test::last_frame_on_wire(journal), Picture(64, std::string(128, '.')));
}

TEST_F(OledAppTest, ASnapshotRequestDoesNotEndTheProgram) {
    start();
    // The default action of a real-time signal ends the process, so getting past this line shows
    // that the app handles it after start().
    ASSERT_EQ(std::raise(SIGRTMIN + 1), 0);
    SUCCEED();
}

TEST_F(OledAppTest, TheRotationFollowsOledDir) {
    for (const bool rotated : {false, true}) {
        // Must be in the store before start(), because the new app takes its rotation from there.
        KVStore::instance().set_bool("oled_dir", rotated);
        start();
        run_frames({{0}});
        const Picture picture = pictures.back();
        pictures.clear();
        // The logo sits at the top left, or turned by half a circle at the bottom right.
        const char corner = rotated ? picture[63 - 1][127 - 2] : picture[1][2];
        EXPECT_EQ(corner, '#') << rotated;
    }
}

}  // namespace
