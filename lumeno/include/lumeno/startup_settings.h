#pragma once

#include <spdlog/logger.h>

#include <string>

// The settings start-up reads from lumeno.toml; a key that is missing or of another type keeps its default.
struct StartupSettings {
    std::string fb = "/dev/fb0";
    bool ssd1312_example = false;
    int http_port = 65501;
    int key_version = 3;
    int key_bus = 3;
    int key_num = 2;
    int key_active = 0;
    int key_lpt = 3000;
    int key_llpt = 8000;
    int backlight_pwm_chip = 0;
    int backlight_pwm_chan = 0;
    std::string backlight_root = "/sys/class/backlight/backlight";
    int backlight_value = 100;
    std::string backlight_autoclock = "none";
    int strip_hor = 5;
    int strip_ver = 5;
    bool strip_state = false;
    int strip_value = 100;
    int oled_sleep = 0;
    bool oled_dir = true;
    std::string time_format = "12h";
    std::string lang = "en-US";
};

StartupSettings read_startup_settings();

// Copies the settings into the KVStore keys the components read, logging each group.
void copy_settings_to_store(const StartupSettings& settings, spdlog::logger& log);
