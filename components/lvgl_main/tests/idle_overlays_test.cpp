/*
 * Drives the idle clock and the screen-off mode with a clock the test moves by hand. Both are
 * polled with the time of the last input and compare it with an idle time from the key-value
 * store; poll() answers true while the overlay is up or the panel dark. Going idle takes the
 * keypad and the encoder away from the window's group, and waking leaves them without one, so the
 * window has to claim them again. Key presses pass through the input manager and LVGL, while the
 * panel's state is read from a bl_power file under the test root.
 */
#include <gtest/gtest.h>
#include <spdlog/sinks/ostream_sink.h>

#include <sstream>

#include "fake_event_device.h"
#include "lvgl_main/clock/clock_widget.h"
#include "lvgl_main/clock/screen_off.h"
#include "lvgl_main/clock/time_text.h"
#include "lvgl_main/managers/input_manager.h"
#include "lvgl_test_support.h"
#include "test_support/sandbox.h"
#include "tools/kv_store.h"

namespace {

using namespace std::chrono_literals;

// The sink holds a reference to text, so text must be declared before logger. init() does nothing,
// which keeps this sink in place whatever settings a component passes.
class CapturingLogger : public ILogger {
  public:
    void init(const std::string&, const std::string&, const std::string&) override {}
    std::shared_ptr<spdlog::logger> get_logger() override { return logger; }
    std::ostringstream text;
    std::shared_ptr<spdlog::logger> logger =
        std::make_shared<spdlog::logger>("test", std::make_shared<spdlog::sinks::ostream_sink_mt>(text));
};

std::tm at(int hour, int minute) {
    std::tm time{};
    time.tm_hour = hour;
    time.tm_min = minute;
    return time;
}

// A window with a focused button in its group, the input manager on FIFOs and a fake monotonic clock.
class IdleOverlays : public ::testing::Test {
  protected:
    void SetUp() override {
        // The store is shared by the whole process, so settings of an earlier test would otherwise
        // carry over.
        KVStore::instance().reset();
        lv_init();
        display = std::make_unique<lvgl_test::MemoryDisplay>(320, 172);
        // The manager is a singleton and the lambda captures this fixture, so each test has to
        // hand over its own clock.
        input.set_clock([this] { return std::chrono::steady_clock::time_point(now); });
        ASSERT_TRUE(input.init({encoder.path(), key.path(), touch.path(), true}));
        encoder.connect();
        key.connect();
        touch.connect();
        window = lv_obj_create(lv_screen_active());
        lv_obj_set_size(window, 320, 172);
        button = lv_button_create(window);
        lv_obj_add_event_cb(
            button, [](lv_event_t* e) { ++*static_cast<int*>(lv_event_get_user_data(e)); }, LV_EVENT_CLICKED,
            &clicks);
        group = lv_group_create();
        lv_group_add_obj(group, button);
        give_window_the_input();
        // The directory is made under the test root, but the setting below holds the plain path.
        // No bl_power file is created here; one that appears was written by the code under test.
        backlight = test_support::in_root("/sys/class/backlight/backlight");
        std::filesystem::create_directories(backlight);
        KVStore::instance().set("backlight_root", "/sys/class/backlight/backlight");
    }
    void TearDown() override {
        // The clock is stopped while the display and LVGL still exist.
        clock.stop();
        display.reset();
        lv_deinit();
    }

    // Plays the window's part: after an overlay closes, the tests call this where a real window
    // would take its input back.
    void give_window_the_input() {
        lv_indev_set_group(input.keypad(), group);
        lv_indev_set_group(input.encoder(), group);
    }
    std::string power() const { return test_support::read_file(backlight / "bl_power"); }
    // 1 is a press and 0 a release. The step lets LVGL's timers run, so the event has been handled
    // when this returns.
    void press_key(int value) {
        key.send(EV_KEY, KEY_ENTER, value);
        lvgl_test::step(41);
    }

    std::chrono::steady_clock::duration now = 1000s;
    std::unique_ptr<lvgl_test::MemoryDisplay> display;
    LvglInputManager& input = LvglInputManager::instance();
    FakeDevice encoder{"event1"};
    FakeDevice key{"event2"};
    FakeDevice touch{"event0"};
    lv_obj_t* window = nullptr;
    lv_obj_t* button = nullptr;
    lv_group_t* group = nullptr;
    int clicks = 0;
    std::filesystem::path backlight;
    // Wall time is separate from now: it sets what the clock shows, while now decides how long the
    // input has been idle.
    std::tm wall = at(13, 45);
    std::shared_ptr<CapturingLogger> logger = std::make_shared<CapturingLogger>();
    ClockWidget clock{logger, [this] { return wall; }};
    ScreenOff screen_off{logger};
};

TEST(TimeText, TwelveAndTwentyFourHours) {
    // The 12-hour form shows hours 0 and 12 as 12 and tells them apart by AM and PM; 13 becomes
    // 01.
    const std::tuple<int, int, bool, const char*> cases[] = {
        {0, 5, false, "AM 12:05"}, {12, 30, false, "PM 12:30"}, {9, 3, true, "09:03"},
        {7, 5, true, "07:05"},     {23, 59, false, "PM 11:59"}, {11, 0, false, "AM 11:00"},
        {0, 7, true, "00:07"},     {13, 45, false, "PM 01:45"},
    };
    for (const auto& [hour, minute, h24, text] : cases) EXPECT_EQ(time_text(h24, at(hour, minute)), text);
}

TEST_F(IdleOverlays, TheClockCoversTheWindowAfterTheIdleTimeAndShowsTheLocalTime) {
    KVStore::instance().set("timeout_widget", "clock_widget");
    KVStore::instance().set_int("lvtimeout", 10000);
    ASSERT_TRUE(clock.init(window));
    input.mark_activity();
    // The limit is inclusive: 9999 ms is too early and 10000 ms opens the clock.
    now += 9999ms;
    EXPECT_FALSE(clock.poll(input.last_input_ms()));
    now += 1ms;
    ASSERT_TRUE(clock.poll(input.last_input_ms()));
    clock.update();
    EXPECT_FALSE(lv_obj_has_flag(clock.overlay_object(), LV_OBJ_FLAG_HIDDEN));
    EXPECT_EQ(lv_indev_get_group(input.keypad()), clock.input_group());
    EXPECT_EQ(lv_indev_get_group(input.encoder()), clock.input_group());
    // No time_format is stored yet, and 13 is shown in the 12-hour form.
    EXPECT_STREQ(lv_label_get_text(clock.hours()), "01");
    EXPECT_STREQ(lv_label_get_text(clock.minutes()), "45");
    EXPECT_TRUE(input.idle_for(LvglInputManager::idle_back));

    const std::tuple<int, int, const char*, const char*, const char*> cases[] = {
        {13, 45, "24h", "13", "45"},
        {0, 7, "24h", "00", "07"},
        {0, 7, "12h", "12", "07"},
        {12, 0, "12h", "12", "00"},
    };
    for (const auto& [hour, minute, format, hours, minutes] : cases) {
        wall = at(hour, minute);
        // Both the time and the format are read afresh at each update, with no new init().
        KVStore::instance().set("time_format", format);
        clock.update();
        EXPECT_STREQ(lv_label_get_text(clock.hours()), hours);
        EXPECT_STREQ(lv_label_get_text(clock.minutes()), minutes);
    }

    // A press on the key goes to the clock, not to the window's button.
    press_key(1);
    press_key(0);
    EXPECT_EQ(clicks, 0);
    EXPECT_FALSE(clock.poll(input.last_input_ms()));
    EXPECT_TRUE(lv_obj_has_flag(clock.overlay_object(), LV_OBJ_FLAG_HIDDEN));
    // The closed clock gives the devices to nobody, and does not restore the window's group.
    EXPECT_EQ(lv_indev_get_group(input.keypad()), nullptr);
    EXPECT_EQ(lv_indev_get_group(input.encoder()), nullptr);
}

TEST_F(IdleOverlays, TheClockFollowsTheStoredIdleTimeUnlessOneIsSet) {
    KVStore::instance().set("timeout_widget", "clock_widget");
    ASSERT_TRUE(clock.init(window));  // no "lvtimeout": 10 s
    input.mark_activity();
    now += 10s;
    EXPECT_TRUE(clock.poll(input.last_input_ms()));
    KVStore::instance().set_int("lvtimeout", 20000);
    // With the poll above these make 30, and the 10 s read at the first still hold. Once 20 s are
    // read, an idle time of 10 s is too short and the clock closes.
    for (int i = 0; i < 29; ++i) EXPECT_TRUE(clock.poll(input.last_input_ms()));
    EXPECT_FALSE(clock.poll(input.last_input_ms()));  // the 31st poll reads 20 s

    EXPECT_FALSE(clock.set_timeout(5000));
    now = 2000s;
    input.mark_activity();
    now += 5s;
    // A timeout set by call wins over the stored 20 s, so 5 s are enough.
    EXPECT_TRUE(clock.poll(input.last_input_ms()));
    EXPECT_TRUE(clock.set_timeout(0));

    KVStore::instance().set("timeout_widget", "none");
    // Even an hour of idling does not open the clock while another mode is chosen.
    now += 1h;
    EXPECT_FALSE(clock.poll(input.last_input_ms()));
    EXPECT_FALSE(clock.init(nullptr));
    EXPECT_NE(logger->text.str().find("window == nullptr"), std::string::npos);
}

TEST_F(IdleOverlays, ScreenOffDarkensAfterTheIdleTimeAndTheWakingKeyDoesNotClick) {
    KVStore::instance().set("timeout_widget", "off");
    KVStore::instance().set_int("lvtimeout", 60000);
    ASSERT_TRUE(screen_off.init(window));
    input.mark_activity();
    now += 59999ms;
    EXPECT_FALSE(screen_off.poll(input.last_input_ms()));
    // bl_power reads 0 while the panel is lit and 1 while it is dark.
    EXPECT_EQ(power(), "0");
    now += 1ms;
    EXPECT_TRUE(screen_off.poll(input.last_input_ms()));
    EXPECT_EQ(power(), "1");
    EXPECT_EQ(lv_indev_get_group(input.keypad()), nullptr);

    // The press that wakes the panel reaches no widget; the window takes the input back once it is lit.
    press_key(1);
    EXPECT_FALSE(screen_off.poll(input.last_input_ms()));
    EXPECT_EQ(power(), "0");
    give_window_the_input();
    // The button never saw the press, so this release alone makes no click; the full press and
    // release after it makes the one that is counted.
    press_key(0);
    EXPECT_EQ(clicks, 0);
    press_key(1);
    press_key(0);
    EXPECT_EQ(clicks, 1);
}

TEST_F(IdleOverlays, LeavingTheScreenOffModeInTheDarkLightsThePanelOnce) {
    KVStore::instance().set("timeout_widget", "off");
    KVStore::instance().set_int("lvtimeout", 1000);
    ASSERT_TRUE(screen_off.init(window));
    now += 2s;
    ASSERT_TRUE(screen_off.poll(input.last_input_ms()));
    ASSERT_EQ(power(), "1");
    KVStore::instance().set("timeout_widget", "none");
    EXPECT_FALSE(screen_off.poll(input.last_input_ms()));
    EXPECT_EQ(power(), "0");
    // A repeated write of the same 0 could not be seen in the file, but it would bring a deleted
    // file back.
    std::filesystem::remove(backlight / "bl_power");
    EXPECT_FALSE(screen_off.poll(input.last_input_ms()));
    EXPECT_FALSE(std::filesystem::exists(backlight / "bl_power"));  // once, not on every tick
}

TEST_F(IdleOverlays, AMissingBacklightLeavesTheScreenAsItIs) {
    KVStore::instance().set("backlight_root", "/sys/class/backlight/none");
    KVStore::instance().set("timeout_widget", "off");
    KVStore::instance().set_int("lvtimeout", 1000);
    ASSERT_TRUE(screen_off.init(window));
    now += 2s;
    EXPECT_FALSE(screen_off.poll(input.last_input_ms()));
    EXPECT_FALSE(screen_off.poll(input.last_input_ms()));
    // As the panel cannot be darkened, the window keeps its input; otherwise a lit screen would
    // stop answering the keys.
    EXPECT_EQ(lv_indev_get_group(input.keypad()), group);
    const std::string log = logger->text.str();
    EXPECT_NE(log.find("cannot find backlight device"), std::string::npos) << log;
    // The first and the last match are the same, so two polls logged the message once.
    EXPECT_EQ(log.find("cannot find backlight device"), log.rfind("cannot find backlight device"));
}

}  // namespace
