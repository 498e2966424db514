/*
 * Checks how raw Linux input events become the encoder, key and touch states LVGL reads. The tests
 * write events to fake devices and call the manager's read functions directly, so they decide when
 * events are consumed and LVGL's own timers play no part. The manager is a singleton that carries
 * its state between reads: a waiting half step, the held key, the last touch point, the last
 * device used and the time of the last input. lv_deinit() clears its devices, which lets each test
 * start it anew.
 */
#include "lvgl_main/managers/input_manager.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <linux/input.h>
#include <spdlog/sinks/ostream_sink.h>
#include <sys/stat.h>
#include <unistd.h>

#include <sstream>

#include "fake_event_device.h"
#include "test_support/sandbox.h"

namespace {

using namespace std::chrono_literals;

class InputManager : public ::testing::Test {
  protected:
    void SetUp() override {
        lv_init();
        // LVGL ties a new input device to the default display, so the display comes before the
        // manager's start.
        lv_display_create(320, 172);
        manager.set_clock([this] { return std::chrono::steady_clock::time_point(now); });
        auto sink = std::make_shared<spdlog::sinks::ostream_sink_mt>(log);
        manager.init("debug", "console", "");
        // The sinks are replaced after the logger is set up and before the devices are opened, so
        // messages from the opening reach the stream too.
        manager.get_logger()->sinks() = {sink};
        ASSERT_TRUE(manager.init({encoder.path(), key.path(), touch.path(), true}));
        encoder.connect();
        key.connect();
        touch.connect();
    }
    void TearDown() override { lv_deinit(); }

    lv_indev_data_t read_encoder() {
        lv_indev_data_t data{};
        manager.read_encoder(&data);
        return data;
    }
    lv_indev_data_t read_keypad() {
        lv_indev_data_t data{};
        manager.read_keypad(&data);
        return data;
    }
    lv_indev_data_t read_pointer() {
        lv_indev_data_t data{};
        manager.read_pointer(&data);
        return data;
    }

    std::chrono::steady_clock::duration now = 1000s;
    std::ostringstream log;
    FakeDevice encoder{"event1"};
    FakeDevice key{"event2"};
    FakeDevice touch{"event0"};
    LvglInputManager& manager = LvglInputManager::instance();
};

TEST_F(InputManager, PairsTheEncodersHalfSteps) {
    encoder.send(EV_REL, REL_X, 1);
    encoder.send(EV_REL, REL_X, 1);
    // Two half steps of the same sign make one step, so this is 1 and not 2.
    EXPECT_EQ(read_encoder().enc_diff, 1);
    // The stamp is the fake clock in milliseconds: 1000 s.
    EXPECT_EQ(manager.last_input_ms(), 1000000);

    encoder.send(EV_REL, REL_X, 1);
    encoder.send(EV_REL, REL_X, 1);
    encoder.send(EV_REL, REL_X, -1);
    encoder.send(EV_REL, REL_X, -1);
    // Both pairs are taken in one read, and the later one replaces the earlier; a sum would give
    // 0.
    EXPECT_EQ(read_encoder().enc_diff, -1);

    encoder.send(EV_REL, REL_X, 1);
    encoder.send(EV_REL, REL_X, -1);
    EXPECT_EQ(read_encoder().enc_diff, 0);
    EXPECT_NE(log.str().find("mismatched pair: -1 != 1"), std::string::npos) << log.str();

    encoder.send(EV_REL, REL_X, 1);
    // A single half step reports nothing yet and waits for its partner.
    EXPECT_EQ(read_encoder().enc_diff, 0);
    // After 121 ms the waiting half step is too old and is dropped. Kept, it would meet the first
    // -1 as a mismatch, and the turn back would be lost.
    now += 121ms;
    encoder.send(EV_REL, REL_X, -1);
    encoder.send(EV_REL, REL_X, -1);
    EXPECT_EQ(read_encoder().enc_diff, -1);
    EXPECT_NE(log.str().find("discard stale half-step value 1"), std::string::npos) << log.str();
}

TEST_F(InputManager, TheKeyStaysPressedUntilItsRelease) {
    key.send(EV_KEY, KEY_ENTER, 1);
    // One press event serves several reads: without a new event, the key keeps its last state.
    for (int i = 0; i < 3; ++i) {
        auto data = read_keypad();
        EXPECT_EQ(data.key, static_cast<std::uint32_t>(LV_KEY_ENTER));
        EXPECT_EQ(data.state, LV_INDEV_STATE_PRESSED);
    }
    EXPECT_EQ(manager.last_indev(), manager.keypad());
    key.send(EV_KEY, KEY_ENTER, 0);
    EXPECT_EQ(read_keypad().state, LV_INDEV_STATE_RELEASED);
}

TEST_F(InputManager, TouchPressesAtTheLastPointAndStampsActivity) {
    touch.send(EV_ABS, ABS_MT_POSITION_X, 100);
    touch.send(EV_ABS, ABS_MT_POSITION_Y, 50);
    touch.send(EV_KEY, BTN_TOUCH, 1);
    auto data = read_pointer();
    EXPECT_EQ(data.state, LV_INDEV_STATE_PRESSED);
    EXPECT_EQ(data.point.x, 100);
    EXPECT_EQ(data.point.y, 50);
    EXPECT_EQ(manager.last_indev(), manager.pointer());
    now += 500ms;
    // No event has arrived, but a finger resting on the panel still counts as input and moves the
    // stamp to 1000500.
    read_pointer();
    EXPECT_EQ(manager.last_input_ms(), 1000500);
    touch.send(EV_KEY, BTN_TOUCH, 0);
    data = read_pointer();
    EXPECT_EQ(data.state, LV_INDEV_STATE_RELEASED);
    // The release keeps the last point, so LVGL knows where the finger was lifted.
    EXPECT_EQ(data.point.x, 100);
}

TEST_F(InputManager, InputArrivingWhileDisabledIsDropped) {
    key.send(EV_KEY, KEY_ENTER, 1);
    EXPECT_EQ(read_keypad().state, LV_INDEV_STATE_PRESSED);
    manager.disable_input();
    // Disabling reports the held key as released at once, although no release event has come.
    EXPECT_EQ(read_keypad().state, LV_INDEV_STATE_RELEASED);
    key.send(EV_KEY, KEY_ENTER, 0);
    key.send(EV_KEY, KEY_ENTER, 1);
    encoder.send(EV_REL, REL_X, 1);
    encoder.send(EV_REL, REL_X, 1);
    touch.send(EV_KEY, BTN_TOUCH, 1);
    EXPECT_EQ(read_keypad().state, LV_INDEV_STATE_RELEASED);
    EXPECT_EQ(read_encoder().enc_diff, 0);
    EXPECT_EQ(read_pointer().state, LV_INDEV_STATE_RELEASED);
    manager.enable_input();
    // Neither the encoder step nor the touch made while disabled shows up afterwards.
    EXPECT_EQ(read_encoder().enc_diff, 0);
    EXPECT_EQ(read_pointer().state, LV_INDEV_STATE_RELEASED);
    // The key was last seen pressed before the user program ran.
    EXPECT_EQ(read_keypad().state, LV_INDEV_STATE_PRESSED);
}

TEST_F(InputManager, IdleStampsAndASecondInit) {
    // This makes the manager idle at once, without any time passing.
    manager.reset_idle(true);
    EXPECT_TRUE(manager.idle_for(2000));
    manager.mark_activity();
    EXPECT_FALSE(manager.idle_for(2000));
    now += 2s;
    // Exactly 2000 ms is already enough.
    EXPECT_TRUE(manager.idle_for(2000));
    lv_indev_t* first = manager.encoder();
    // A repeated start succeeds without opening its paths, which do not exist, and the devices
    // stay the same.
    EXPECT_TRUE(manager.init({"/nonexistent", "/nonexistent", "/nonexistent", false}));
    EXPECT_EQ(manager.encoder(), first);
}

int lvgl_input_devices() {
    int count = 0;
    for (lv_indev_t* indev = lv_indev_get_next(nullptr); indev != nullptr; indev = lv_indev_get_next(indev))
        ++count;
    return count;
}

TEST_F(InputManager, StartsAfreshAfterLvglIsDeinitialised) {
    key.send(EV_KEY, KEY_ENTER, 1);
    EXPECT_EQ(read_keypad().state, LV_INDEV_STATE_PRESSED);
    // This call ends the LVGL run begun in SetUp; the lv_init() below starts another, which
    // TearDown ends.
    lv_deinit();
    EXPECT_EQ(manager.encoder(), nullptr);
    EXPECT_EQ(manager.keypad(), nullptr);
    EXPECT_EQ(manager.pointer(), nullptr);
    EXPECT_EQ(manager.last_indev(), nullptr);

    lv_init();
    lv_display_create(320, 172);
    ASSERT_TRUE(manager.init({encoder.path(), key.path(), touch.path(), true}));
    // Three devices in LVGL's own list, not six: none of the first run has survived.
    EXPECT_EQ(lvgl_input_devices(), 3);
    EXPECT_EQ(lv_indev_get_type(manager.keypad()), LV_INDEV_TYPE_KEYPAD);
    // The key held on the devices read before is forgotten with them.
    EXPECT_EQ(read_keypad().state, LV_INDEV_STATE_RELEASED);
    key.send(EV_KEY, KEY_ENTER, 1);
    EXPECT_EQ(read_keypad().state, LV_INDEV_STATE_PRESSED);
    EXPECT_EQ(manager.last_indev(), manager.keypad());
}

// This runs without the fixture, whose SetUp needs a successful start.
TEST(InputManagerStart, AMissingDeviceIsAnError) {
    lv_init();
    auto& manager = LvglInputManager::instance();
    std::ostringstream log;
    manager.init("debug", "console", "");
    manager.get_logger()->sinks() = {std::make_shared<spdlog::sinks::ostream_sink_mt>(log)};
    FakeDevice encoder("event1");
    EXPECT_FALSE(manager.init({encoder.path(), "/dev/input/none", "/dev/input/none", true}));
    EXPECT_NE(log.str().find("open keydev</dev/input/none> failed: No such file or directory"),
              std::string::npos)
        << log.str();
    // The encoder did open, but a failed start leaves no device behind, so no half-working set can
    // be used.
    EXPECT_EQ(manager.encoder(), nullptr);

    // The next start reads the devices it is given, not the one the failed start had opened.
    FakeDevice next_encoder("event2");
    FakeDevice key("event3");
    FakeDevice touch("event4");
    ASSERT_TRUE(manager.init({next_encoder.path(), key.path(), touch.path(), true}));
    next_encoder.connect();
    // A bare sync report marks the end of an event packet and carries no movement or key.
    next_encoder.send(EV_SYN, SYN_REPORT, 0);
    lv_deinit();
}

}  // namespace
