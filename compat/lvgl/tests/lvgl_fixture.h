#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "lvgl.h"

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

// A pointer whose reads report the state and point the test sets.
struct ScriptedPointer {
    lv_indev_state_t state = LV_INDEV_STATE_RELEASED;
    lv_point_t point{0, 0};
    lv_indev_t* indev = nullptr;

    void create() {
        indev = lv_indev_create();
        lv_indev_set_type(indev, LV_INDEV_TYPE_POINTER);
        lv_indev_set_read_cb(indev, read);
        lv_indev_set_user_data(indev, this);
    }
    static void read(lv_indev_t* indev, lv_indev_data_t* data) {
        const auto* p = static_cast<ScriptedPointer*>(lv_indev_get_user_data(indev));
        data->state = p->state;
        data->point = p->point;
    }
};

// A fresh library with a 320x172 headless display; time moves only through step().
class LvglFixture : public ::testing::Test {
  protected:
    void SetUp() override {
        lv_init();
        disp = lv_display_create(320, 172);
        screen = lv_screen_active();
    }
    void TearDown() override { lv_deinit(); }

    // Advances the tick by ms, then runs the due timers once.
    static void step(uint32_t ms) {
        lv_tick_inc(ms);
        lv_timer_handler();
    }
    static void steps(int n, uint32_t ms) {
        for (int i = 0; i < n; ++i) step(ms);
    }
    // One 41 ms step with the pointer at (x, y), pressed or not.
    void touch_at(int32_t x, int32_t y, bool pressed = true) {
        touch.point = {x, y};
        touch.state = pressed ? LV_INDEV_STATE_PRESSED : LV_INDEV_STATE_RELEASED;
        step(41);
    }
    void release() { touch_at(touch.point.x, touch.point.y, false); }

    lv_display_t* disp = nullptr;
    lv_obj_t* screen = nullptr;
    // Outlives the objects it watches: they are deleted in TearDown.
    EventLog log;
    // Made by touch.create() in the tests that use a pointer.
    ScriptedPointer touch;
};

// The input events of LVGL 9.2's pointer, keypad and encoder sequences.
inline const std::vector<lv_event_code_t> kInputCodes = {
    LV_EVENT_KEY,           LV_EVENT_PRESSED,      LV_EVENT_PRESS_LOST,
    LV_EVENT_SHORT_CLICKED, LV_EVENT_LONG_PRESSED, LV_EVENT_LONG_PRESSED_REPEAT,
    LV_EVENT_CLICKED,       LV_EVENT_RELEASED,
};
