/*
 * Walks a constant table and stores each entry through TomlFileParser::set, in table order. The
 * values have three types, so a variant holds them and std::visit picks the matching set. An entry
 * whose set answers false does not end the loop; those after it are still tried.
 */
#include "tools/default_config.h"

#include <string>
#include <variant>

#include "tools/toml_file_parser.h"

namespace tools {
namespace {

struct Default {
    const char* key;
    // The literal's type decides how the value is stored: "error" as a string, false as a boolean,
    // 65501 as an integer.
    std::variant<const char*, bool, int> value;
};

constexpr Default defaults[] = {
    {"log.level", "error"},
    {"log.type", "file"},
    {"log.file", "/var/log/corvane/lumeno.log"},
    {"ui.fb", "/dev/fb0"},
    {"ui.ssd1312.example", false},
    {"ui.lvgl.example", false},
    {"ui.usb_screen.enable", false},
    {"http_server.port", 65501},
    {"indev.key.version", 3},
    {"indev.key.bus", 3},
    {"indev.key.num", 2},
    {"indev.key.active", 0},
    {"indev.key.lpt", 3000},
    {"indev.key.llpt", 8000},
    {"indev.tp.dev", "/dev/input/event0"},
    {"indev.rotary.dev", "/dev/input/event1"},
    {"indev.rokey.dev", "/dev/input/event2"},
    {"backlight.pwm.chip", 0},
    {"backlight.pwm.chan", 0},
    {"backlight.root", "/sys/class/backlight/backlight"},
    {"backlight.value", 100},
    {"backlight.autoclock", "none"},
    {"strip.hor", 5},
    {"strip.ver", 5},
    {"strip.state", false},
    {"strip.value", 100},
    {"oled.sleep", 0},
    {"oled.dir", true},
    {"time.format", "12h"},
    {"userapp.gtimeout", 8},
    {"userapp.cache_ref_inv", 60},
    {"ui.setup", true},
    {"i18n.lang", "en-US"},
};

}  // namespace

void write_default_config() {
    for (const auto& entry : defaults) {
        std::visit(
            [&](auto value) {
                using T = decltype(value);
                // set is instantiated for std::string, not for const char*, so text names that
                // type and converts at the call.
                if constexpr (std::is_same_v<T, const char*>) {
                    TomlFileParser::set<std::string>(entry.key, value);
                } else {
                    TomlFileParser::set<T>(entry.key, value);
                }
            },
            entry.value);
    }
}

}  // namespace tools
