#pragma once

// The Settings window's device pages on the window rig: a configuration file the pages write to, and the
// steps a user takes to open a page and a test takes to read what the page wrote.
#include <toml++/toml.h>

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "settings_fixture.h"
#include "test_support/sandbox.h"
#include "tools/toml_file_parser.h"

namespace settings_test {

class DevicePages : public SettingsWindow {
  protected:
    void SetUp() override {
        SettingsWindow::SetUp();
        test_support::write_file(config, R"([backlight]
value = 100
autoclock = "none"

[strip]
hor = 5
ver = 3
value = 50
state = false

[time]
format = "12h"
)");
        tools::TomlFileParser::set_path(config.string());
    }
    // Opens an entry's page as a user does: the rotary key on its nav button; then lets the page's
    // first-focus timer run.
    void open_page(std::string_view entry) {
        lv_group_focus_obj(window->nav_button(entry));
        key_click();
        steps(3);
    }
    std::vector<lv_obj_t*>& widgets(std::string_view entry) {
        return window->page(entry)->views.front().widgets;
    }
    lv_group_t* page_group(std::string_view entry) { return window->page(entry)->views.front().group; }
    // Runs window steps until the rig's clock has entered its next whole second, so each once-a-second
    // gate passes once.
    void next_second() {
        const auto second = [this] {
            return std::chrono::duration_cast<std::chrono::seconds>(rig.clock().time_since_epoch()).count();
        };
        const auto now = second();
        while (second() == now) step();
        step();
    }
    // The value at a dotted key of the configuration file as it is on disk.
    template <class T>
    std::optional<T> saved(std::string_view key) const {
        const toml::table file = toml::parse_file(config.string());
        return file.at_path(key).value<T>();
    }
    static std::optional<std::string> stored(std::string_view key) {
        auto value = KVStore::instance().get_string(key);
        return value ? std::optional(*value) : std::nullopt;
    }
    static std::string text(lv_obj_t* label) { return lv_label_get_text(label); }
    static bool is(lv_obj_t* obj, const lv_obj_class_t& kind) { return lv_obj_check_type(obj, &kind); }
    // Moves a slider as a drag does: the new value, then VALUE_CHANGED.
    static void slide_to(lv_obj_t* slider, int32_t value) {
        lv_slider_set_value(slider, value, LV_ANIM_OFF);
        lv_obj_send_event(slider, LV_EVENT_VALUE_CHANGED, nullptr);
    }
    // A touch on obj, scrolled into view first (the card row scrolls sideways).
    void touch_shown(lv_obj_t* obj) {
        lv_obj_scroll_to_view_recursive(obj, LV_ANIM_OFF);
        touch(obj);
    }
    // A click on obj with the rotary key, the focus moved there first.
    void key_click_on(lv_obj_t* obj) {
        lv_group_focus_obj(obj);
        key_click();
    }

    const std::filesystem::path config = test_support::in_root("/etc/kvm/lumeno.toml");
};

}  // namespace settings_test
