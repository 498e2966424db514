#pragma once

#include <mutex>
#include <string>

// The LCD backlight through the Linux backlight class: brightness from a percentage on a gamma curve, and the
// power file. One per process, used on the UI thread.
class KernelPWMBacklightController {
  public:
    // The instance, set up on first use from the store key "backlight_root". Throws std::runtime_error while
    // the key is missing or its directory does not exist; a later call tries again.
    static KernelPWMBacklightController& instance();

    void init();
    // Writes 100 * (max(percent, 20) / 100)^2.2, rounded, at most 100. A failed write is skipped.
    void set_brightness(float percent);
    void power_on();
    void power_off();

    // The curve value written for percent.
    static int curve_value(float percent);

  private:
    // Tests start each case from the controller a fresh process has.
    friend struct SingletonReset;

    KernelPWMBacklightController() = default;

    std::string root_;
    std::string power_path_;
    std::string brightness_path_;
};
