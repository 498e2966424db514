#pragma once

#include <string>

#include "lvgl.h"
#include "lvgl_main/managers/input_manager.h"
#include "tools/kv_store.h"

// The idle overlay the user chose: "clock_widget", "off", or anything else for none.
inline std::string idle_mode() {
    return KVStore::instance().get_string("timeout_widget").value_or("");
}

inline bool time_format_is_24h() {
    return KVStore::instance().get_string("time_format").value_or("12h") == "24h";
}

// Gives the encoder and the key the group (null: none).
inline void bind_input(lv_group_t* group) {
    auto& input = LvglInputManager::instance();
    if (input.encoder() != nullptr) lv_indev_set_group(input.encoder(), group);
    if (input.keypad() != nullptr) lv_indev_set_group(input.keypad(), group);
}

// Whether nothing was put in for ms since the stamp, on the input manager's monotonic clock.
inline bool idle_since(std::int64_t last_input_ms, std::int64_t ms) {
    return LvglInputManager::instance().clock() - last_input_ms >= ms;
}
