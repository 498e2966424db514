/*
 * Gives the settings tests a real window whose devices, clock, status and factory reset are under
 * the test's control. SetUp() fills the store, the language packs and the status; a test may still
 * change these before open() hands them to a new window. After that step() moves everything: the
 * window ticks first, then LVGL's timers run, so input that LVGL handles in one step can show in
 * the window's code only in the next.
 */
#pragma once

// The Settings window on the window rig, with recording fakes of its devices and of the factory reset.
#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "lvgl_main/i18n/i18n.h"
#include "lvgl_main/windows/settings/lvgl_window_settings.h"
#include "tools/kv_store.h"
#include "window_rig.h"

namespace settings_test {

using namespace std::chrono_literals;

// A switchable device that records the calls it gets.
class FakeDevice : public ISwitchableDev {
  public:
    bool is_enabled() override {
        std::lock_guard lock(mutex);
        return enabled;
    }
    // Recording a call leaves enabled as it was. A test calls set_enabled() to play the moment
    // when the device has taken the change.
    bool enable() override { return record("enable"); }
    bool disable() override { return record("disable"); }
    std::vector<std::string> calls() {
        std::lock_guard lock(mutex);
        return calls_;
    }
    void set_enabled(bool on) {
        std::lock_guard lock(mutex);
        enabled = on;
    }

  private:
    bool record(const char* call) {
        std::lock_guard lock(mutex);
        // The calls are kept in order under the mutex, and calls() returns a copy, so a test can
        // compare them while another thread records.
        calls_.emplace_back(call);
        return true;
    }
    std::mutex mutex;
    bool enabled = false;
    std::vector<std::string> calls_;
};

class SettingsWindow : public ::testing::Test {
  protected:
    void SetUp() override {
        KVStore::instance().reset();
        KVStore::instance().set_bool("need_exit", false);
        logger->get_logger()->set_level(spdlog::level::debug);
        i18n_init(language_packs);
        std::unique_lock lock(status.lock);
        status.status.server_type = "Vormand";
        status.status.has_eth_ip = true;
        status.status.eth_ip = "10.0.0.2";
    }
    // Destroys the window while the members of derived fixtures, whose addresses its callbacks may
    // hold, still exist.
    void TearDown() override { window.reset(); }

    // Builds and shows the window; the Wi-Fi interface is there when wlan has a value.
    void open(std::optional<bool> wlan = std::nullopt) {
        {
            std::unique_lock lock(status.lock);
            status.status.has_wlan_ip = wlan;
        }
        LvglWindowSettings::InitReso reso;
        reso.logger = logger;
        reso.status_bar = std::make_shared<StatusBar>(logger, &status, &ui_state);
        reso.ui_state = &ui_state;
        reso.status_source = &status;
        // The pointers all point to the same type, so two swapped devices would still compile; the
        // order has to match the fields.
        reso.devices = {&usb_hid, &usb_udisk, &usb_panel, &usb_ncm, &hdmi_in, &hdmi_loopout, &ssh, &mdns};
        reso.factory_reset = [this]() -> std::expected<void, std::string> {
            ++resets;
            return {};
        };
        reso.clock = [this] { return rig.clock(); };
        reso.status_wait = status_wait;
        // A second open() in one test constructs the new window before the assignment destroys the
        // former one.
        window = std::make_unique<LvglWindowSettings>(reso);
        window->create();
        window->resume({});
    }

    // One UI loop step: the window's tick, then LVGL's timers.
    int step(std::chrono::milliseconds ms = 41ms) {
        const int code = window->tick().code;
        rig.step(ms);
        return code;
    }
    int steps(int n, std::chrono::milliseconds ms = 41ms) {
        int code = 0;
        // Only the last tick's code is returned; a leave in an earlier step is lost.
        for (int i = 0; i < n; ++i) code = step(ms);
        return code;
    }
    // A press and release of the rotary key, with the window ticking.
    void key_click() {
        rig.key_down();
        // Lets LVGL see the key down before it is released; without this step there would be no
        // click.
        step();
        rig.key_up();
        step();
    }
    void turn(int detents) {
        rig.turn(detents);
        // Handles the turn without moving the time on.
        step(0ms);
    }
    // A touch at the centre of obj.
    void touch(lv_obj_t* obj) {
        // Brings the coordinates up to date. There is no scrolling here, so obj must already be on
        // the screen.
        lv_obj_update_layout(obj);
        lv_area_t area;
        lv_obj_get_coords(obj, &area);
        rig.touch_down((area.x1 + area.x2) / 2, (area.y1 + area.y2) / 2);
        step();
        rig.touch_up();
        step();
    }
    static bool hidden(lv_obj_t* obj) { return lv_obj_has_flag(obj, LV_OBJ_FLAG_HIDDEN); }
    static bool has(lv_obj_t* obj, lv_state_t state) { return lv_obj_has_state(obj, state); }
    lv_obj_t* focused_nav() const { return lv_group_get_focused(window->nav_group()); }

    // Declared first and so destroyed last, after the window and everything else that uses it.
    window_rig::Rig rig;
    std::shared_ptr<window_rig::TestLogger> logger = std::make_shared<window_rig::TestLogger>();
    GuardedBasicStatus status;
    GuardedJsonState ui_state;
    FakeDevice usb_hid, usb_udisk, usb_panel, usb_ncm, hdmi_in, hdmi_loopout, ssh, mdns;
    // Atomic because the reset runs on the worker pool while the test reads the count.
    std::atomic<int> resets = 0;
    std::chrono::milliseconds status_wait = 3s;
    std::unique_ptr<LvglWindowSettings> window;
};

}  // namespace settings_test
