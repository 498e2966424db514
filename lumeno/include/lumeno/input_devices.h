#pragma once

#include <map>
#include <string>

// The LVGL application's event devices: "/dev/input/event<n>" of the lowest-numbered device that carries
// the name, or the name itself when no device does.
struct InputDevices {
    std::string rotary = "rotary@0";
    std::string rokey = "gpio_keys";
    std::string tp = "hyn_ts";
};

// Event number -> device name for every "event<n>" entry of the input class directory (links followed)
// whose device has a name file with a first line. Entries that do not fit are left out.
std::map<int, std::string> scan_input_devices();
std::map<int, std::string> scan_input_devices(const std::string& class_dir);

InputDevices find_input_devices(const std::map<int, std::string>& devices);
