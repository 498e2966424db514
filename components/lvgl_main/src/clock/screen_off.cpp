/*
 * Switches the backlight off after an idle period when the "off" mode is chosen, and on again
 * otherwise. It draws nothing, so all the work happens in poll, and switched_off remembers whether
 * the light still has to be restored.
 */
#include "lvgl_main/clock/screen_off.h"

#include <exception>

#include "idle_mode.h"
#include "lvgl_main/backlight/kernel_pwm_backlight_controller.h"

ScreenOff::ScreenOff(std::shared_ptr<ILogger> app_logger) : logger(std::move(app_logger)) {}

bool ScreenOff::init(lv_obj_t*) {
    set_timeout(0);
    // A light an earlier run left off comes on at the first poll outside the "off" mode.
    switched_off = true;
    return true;
}

void ScreenOff::update() {}

void ScreenOff::stop() {}

bool ScreenOff::set_timeout(std::int64_t ms) {
    return timeout.set(ms);
}

// Runs call on the controller and turns an exception, such as a missing device, into false. Only
// the first failure is logged, because poll would otherwise repeat it endlessly.
template <class Call>
bool ScreenOff::backlight(Call call) {
    try {
        call(KernelPWMBacklightController::instance());
        return true;
    } catch (const std::exception& error) {
        if (!backlight_failure_logged && logger) logger->get_logger()->warn("screen-off: {}", error.what());
        backlight_failure_logged = true;
        return false;
    }
}

bool ScreenOff::poll(std::int64_t last_input_ms) {
    if (idle_mode() != "off") {
        // switched_off is cleared only on success, so a failed power_on is tried again at the next
        // poll.
        if (switched_off && backlight([](auto& light) { light.power_on(); })) switched_off = false;
        return false;
    }
    if (idle_since(last_input_ms, timeout.poll())) {
        if (!backlight([](auto& light) { light.power_off(); })) return false;
        switched_off = true;
        // With no group bound, encoder and key input does not reach the widgets behind the dark
        // screen.
        bind_input(nullptr);
        return true;
    }
    if (backlight([](auto& light) { light.power_on(); })) switched_off = false;
    return false;
}
