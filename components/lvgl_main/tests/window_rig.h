#pragma once

// A headless stand for the windows: LVGL on a 320x172 memory display, the input manager reading FIFOs in
// place of the event devices, a clock the test moves, and steps that run LVGL's timers as the UI loop does.
#include <fcntl.h>
#include <linux/input.h>
#include <sys/stat.h>
#include <unistd.h>

#include <spdlog/sinks/ostream_sink.h>
#include <chrono>
#include <filesystem>
#include <memory>
#include <sstream>
#include <string>

#include "fake_event_device.h"
#include "lvgl_main/managers/input_manager.h"
#include "lvgl_test_support.h"
#include "test_support/sandbox.h"
#include "tools/logger.h"

namespace window_rig {

using namespace std::chrono_literals;

// A logger whose lines the test reads.
class TestLogger : public DefaultLogger2 {
  public:
    TestLogger() : DefaultLogger2("WindowTest") {
        init("debug", "console", "");
        get_logger()->sinks() = {std::make_shared<spdlog::sinks::ostream_sink_mt>(lines)};
    }
    std::string text() const { return lines.str(); }

  private:
    std::ostringstream lines;
};

class Rig {
  public:
    Rig() {
        lv_init();
        display = std::make_unique<lvgl_test::MemoryDisplay>(320, 172);
        auto& input = LvglInputManager::instance();
        input.set_clock([this] { return std::chrono::steady_clock::time_point(now); });
        input.init("error", "console", "");
        input.init({encoder.path(), key.path(), touch.path(), true});
        encoder.connect();
        key.connect();
        touch.connect();
    }
    ~Rig() {
        display.reset();
        lv_deinit();
    }

    // The clock the windows and the input manager read.
    std::chrono::steady_clock::time_point clock() const { return std::chrono::steady_clock::time_point(now); }
    // Moves the clock and runs LVGL's timers once, as one step of the UI loop does.
    void step(std::chrono::milliseconds ms = 41ms) {
        now += ms;
        lvgl_test::step(static_cast<uint32_t>(ms.count()));
    }
    void steps(int n, std::chrono::milliseconds ms = 41ms) {
        for (int i = 0; i < n; ++i) step(ms);
    }

    void key_down() {
        key.send(EV_KEY, KEY_ENTER, 1);
        key.send(EV_SYN, SYN_REPORT, 0);
    }
    void key_up() {
        key.send(EV_KEY, KEY_ENTER, 0);
        key.send(EV_SYN, SYN_REPORT, 0);
    }
    // Holds the key past LVGL's long-press time, then releases it.
    void key_long_press() {
        key_down();
        steps(20);
        key_up();
        step();
    }
    void key_click() {
        key_down();
        step();
        key_up();
        step();
    }
    // One detent is two equal half steps.
    void turn(int detents) {
        encoder.send(EV_REL, REL_X, detents);
        encoder.send(EV_REL, REL_X, detents);
        encoder.send(EV_SYN, SYN_REPORT, 0);
        step();
    }
    void touch_down(int32_t x, int32_t y) {
        touch.send(EV_ABS, ABS_MT_POSITION_X, x);
        touch.send(EV_ABS, ABS_MT_POSITION_Y, y);
        touch.send(EV_KEY, BTN_TOUCH, 1);
        touch.send(EV_SYN, SYN_REPORT, 0);
    }
    void touch_up() {
        touch.send(EV_KEY, BTN_TOUCH, 0);
        touch.send(EV_SYN, SYN_REPORT, 0);
    }

    // Renders the screen and writes it as build/lvgl_windows/<name>.png for a person to look at.
    void write_png(const std::string& name) {
        lv_obj_invalidate(lv_screen_active());
        lv_refr_now(nullptr);
        const auto dir = std::filesystem::path(VORMAND_BINARY_DIR) / "lvgl_windows";
        std::filesystem::create_directories(dir);
        display->write_png((dir / (name + ".png")).string());
    }

    std::chrono::steady_clock::duration now = 1000s;
    FakeDevice encoder{"event1"};
    FakeDevice key{"event2"};
    FakeDevice touch{"event0"};
    std::unique_ptr<lvgl_test::MemoryDisplay> display;
};

}  // namespace window_rig
