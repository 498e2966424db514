/*
 * Loads the start-up settings from the TOML configuration and publishes part of them in the
 * process-wide KVStore. read_startup_settings begins with the defaults of StartupSettings and
 * overwrites a field only when its key yields a value. copy_settings_to_store then writes fields
 * under the store's own names, logging as it goes. The framebuffer, HTTP port, key and language
 * fields are not stored here, so their readers need the struct.
 */
#include "lumeno/startup_settings.h"

#include "led_strip/brightness_level.h"
#include "tools/kv_store.h"
#include "tools/toml_file_parser.h"

namespace {

// T is deduced from the field, so changing a field's declared type also changes the type its key
// is looked up as.
template <class T>
void read(const char* key, T& value) {
    if (auto found = tools::TomlFileParser::get<T>(key)) value = *found;
}

}  // namespace

StartupSettings read_startup_settings() {
    StartupSettings s;
    read("ui.fb", s.fb);
    read("ui.ssd1312.example", s.ssd1312_example);
    read("http_server.port", s.http_port);
    read("indev.key.version", s.key_version);
    read("indev.key.bus", s.key_bus);
    read("indev.key.num", s.key_num);
    read("indev.key.active", s.key_active);
    read("indev.key.lpt", s.key_lpt);
    read("indev.key.llpt", s.key_llpt);
    read("backlight.pwm.chip", s.backlight_pwm_chip);
    read("backlight.pwm.chan", s.backlight_pwm_chan);
    read("backlight.root", s.backlight_root);
    read("backlight.value", s.backlight_value);
    read("backlight.autoclock", s.backlight_autoclock);
    read("strip.hor", s.strip_hor);
    read("strip.ver", s.strip_ver);
    read("strip.state", s.strip_state);
    read("strip.value", s.strip_value);
    read("oled.sleep", s.oled_sleep);
    read("oled.dir", s.oled_dir);
    read("time.format", s.time_format);
    read("i18n.lang", s.lang);
    return s;
}

void copy_settings_to_store(const StartupSettings& s, spdlog::logger& log) {
    auto& store = KVStore::instance();
    store.set_bool("ssd1312_example", s.ssd1312_example);
    log.debug("++ ssd1312 example: {}, this value will be ignored", s.ssd1312_example);
    log.debug("-- http server port: {}", s.http_port);
    log.debug("-- key[{}] {}:{}:{} {}-{}", s.key_version, s.key_bus, s.key_num, s.key_active, s.key_lpt,
              s.key_llpt);

    store.set_int("backlight_pwm_chip", s.backlight_pwm_chip);
    store.set_int("backlight_pwm_chan", s.backlight_pwm_chan);
    store.set("backlight_root", s.backlight_root);
    store.set_int("backlight_value", s.backlight_value);
    // Stored under a name unlike its TOML key, backlight.autoclock, so a search for either name
    // alone misses half of the path.
    store.set("timeout_widget", s.backlight_autoclock);
    log.debug("-- backlight -- chip:{} chan:{} value:{}", s.backlight_pwm_chip, s.backlight_pwm_chan,
              s.backlight_value);
    log.debug("-- auto clock -- {}", s.backlight_autoclock);

    // A count of 0 is stored as 1, so hor 0 and ver 6 become 1 and 6, while the log line below
    // still shows the configured 0.
    store.set_int("led_strip_hor_num", s.strip_hor == 0 ? 1 : s.strip_hor);
    store.set_int("led_strip_ver_num", s.strip_ver == 0 ? 1 : s.strip_ver);
    store.set_bool("led_strip_on", s.strip_state);
    // The store gets the converted brightness and the log the configured level: level 50 is stored
    // as 49.
    store.set_int("led_strip_brightness", al_level_to_brightness(s.strip_value));
    log.debug("-- led strip -- hor:{} ver:{} bn:{} state:{}", s.strip_hor, s.strip_ver, s.strip_value,
              s.strip_state);

    store.set_int("oled_sleep_s", s.oled_sleep);
    store.set_bool("oled_dir", s.oled_dir);
    log.debug("-- oled {}s, dir:{}", s.oled_sleep, s.oled_dir);

    store.set("time_format", s.time_format);
    log.debug("-- time format: {}", s.time_format);
}
