/*
 * Drives a display backlight by writing text to two files, bl_power and brightness, in a directory
 * named by the "backlight_root" store value. Callers go through instance, which resolves the paths
 * on first use and throws while they cannot be resolved. The setters then only write to the
 * resolved paths.
 */
#include "lvgl_main/backlight/kernel_pwm_backlight_controller.h"

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <stdexcept>

#include <fmt/format.h>

#include "tools/fixed_path.h"
#include "tools/kv_store.h"
#include "tools/location_prefix.h"

namespace {

// If the file cannot be opened, nothing is written and nothing is thrown.
void write_text(const std::string& path, const std::string& text) {
    std::ofstream file(path, std::ios::trunc);
    if (file) file << text;
}

}  // namespace

KernelPWMBacklightController& KernelPWMBacklightController::instance() {
    static KernelPWMBacklightController controller;
    static std::mutex init_lock;
    // The lock keeps two threads from running init at once; after a success init returns
    // immediately.
    std::lock_guard guard(init_lock);
    controller.init();
    return controller;
}

void KernelPWMBacklightController::init() {
    // A non-empty root_ doubles as the "already initialized" mark.
    if (!root_.empty()) return;
    root_ = KVStore::instance().get_string("backlight_root").value_or("");
    if (root_.empty())
        throw std::runtime_error(fmt::format("{} cannot find backlight path", function_prefix()));
    root_ = tools::fixed_path(root_);
    std::error_code error;
    if (!std::filesystem::exists(root_, error)) {
        // Clearing root_ undoes that mark, so the next instance call tries again instead of using
        // a path that does not exist.
        root_.clear();
        throw std::runtime_error(fmt::format("{} cannot find backlight device", function_prefix()));
    }
    power_path_ = fmt::format("{}/{}", root_, "bl_power");
    brightness_path_ = fmt::format("{}/{}", root_, "brightness");
}

// Maps a percentage to a brightness with a 2.2 power curve, after raising inputs below 20 to 20
// and capping those above 100. For example 50 gives 100 * 0.5^2.2, about 21.8, so 22; 20 or less
// gives 3, so the result does not reach 0.
int KernelPWMBacklightController::curve_value(float percent) {
    float q = std::max(percent, 20.0f);
    if (q > 100.0f) return 100;
    return static_cast<int>(std::lround(100.0 * std::pow(q / 100.0, 2.2)));
}

void KernelPWMBacklightController::set_brightness(float percent) {
    write_text(brightness_path_, std::to_string(curve_value(percent)));
}

void KernelPWMBacklightController::power_on() {
    write_text(power_path_, "0");
}

void KernelPWMBacklightController::power_off() {
    write_text(power_path_, "1");
}
