#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "lvgl.h"
#include "lvgl_test_support.h"

// What a callback saw: a label for the callback or object, the event code and the tick.
struct Seen {
    std::string who;
    lv_event_code_t code;
    uint32_t tick;
    bool operator==(const Seen& o) const { return who == o.who && code == o.code; }
};

class EventLog {
  public:
    // Records the events of obj under the name who, or only the given codes when codes is not empty.
    void watch(lv_obj_t* obj, std::string who, std::vector<lv_event_code_t> codes = {}) {
        watches_.push_back(new Watch{this, std::move(who), std::move(codes)});
        lv_obj_add_event_cb(obj, on_event, LV_EVENT_ALL, watches_.back());
    }
    ~EventLog() {
        for (Watch* w : watches_) delete w;
    }
    std::vector<lv_event_code_t> codes() const {
        std::vector<lv_event_code_t> out;
        for (const Seen& s : seen) out.push_back(s.code);
        return out;
    }
    std::vector<Seen> seen;

  private:
    struct Watch {
        EventLog* log;
        std::string who;
        std::vector<lv_event_code_t> codes;
    };
    static void on_event(lv_event_t* e) {
        auto* w = static_cast<Watch*>(lv_event_get_user_data(e));
        const lv_event_code_t code = lv_event_get_code(e);
        if (!w->codes.empty() && std::find(w->codes.begin(), w->codes.end(), code) == w->codes.end()) return;
        w->log->seen.push_back({w->who, code, lv_tick_get()});
    }
    std::vector<Watch*> watches_;
};

// A fresh library with a 320x172 headless display; time moves only through step().
class LvglFixture : public ::testing::Test {
  protected:
    void SetUp() override {
        lv_init();
        disp = lv_display_create(320, 172);
        screen = lv_screen_active();
    }
    void TearDown() override {
        touch.reset();
        lv_deinit();
    }

    // Advances the tick by ms, then runs the due timers once.
    static void step(uint32_t ms) {
        lv_tick_inc(ms);
        lv_timer_handler();
    }
    static void steps(int n, uint32_t ms) {
        for (int i = 0; i < n; ++i) step(ms);
    }
    void make_pointer() { touch = std::make_unique<lvgl_test::ScriptedPointer>(disp); }
    // One 41 ms step with the pointer pressed at (x, y).
    void touch_at(int32_t x, int32_t y) {
        touch->press(x, y);
        step(41);
    }
    void release() {
        touch->release();
        step(41);
    }

    lv_display_t* disp = nullptr;
    lv_obj_t* screen = nullptr;
    // Outlives the objects it watches: they are deleted in TearDown.
    EventLog log;
    // Made by make_pointer() in the tests that use a pointer.
    std::unique_ptr<lvgl_test::ScriptedPointer> touch;
};

// The input events of LVGL 9.2's pointer, keypad and encoder sequences.
inline const std::vector<lv_event_code_t> kInputCodes = {
    LV_EVENT_KEY,           LV_EVENT_PRESSED,      LV_EVENT_PRESS_LOST,
    LV_EVENT_SHORT_CLICKED, LV_EVENT_LONG_PRESSED, LV_EVENT_LONG_PRESSED_REPEAT,
    LV_EVENT_CLICKED,       LV_EVENT_RELEASED,
};
