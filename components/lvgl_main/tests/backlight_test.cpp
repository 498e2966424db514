/*
 * Checks the brightness curve as a pure function, then the controller's file writes inside a
 * sandbox root. The second test depends on its order: instance() has to fail twice before the
 * device folder exists, and then succeed in the same process.
 */
#include "lvgl_main/backlight/kernel_pwm_backlight_controller.h"

#include <gtest/gtest.h>

#include "test_support/sandbox.h"
#include "tools/kv_store.h"

namespace {

TEST(BacklightCurve, FollowsGammaFromTwentyPercent) {
    // Inputs up to 20, negative ones included, share the floor value 3, and those above 100 stay
    // at 100.
    const std::pair<float, int> cases[] = {{0, 3},   {20, 3},    {30, 7},    {50, 22},
                                           {75, 53}, {100, 100}, {150, 100}, {-5, 3}};
    for (auto [percent, value] : cases)
        EXPECT_EQ(KernelPWMBacklightController::curve_value(percent), value) << percent;
}

TEST(Backlight, FindsItsDeviceOnceItExistsAndWritesTheFiles) {
    EXPECT_THROW(KernelPWMBacklightController::instance(), std::runtime_error);
    KVStore::instance().set("backlight_root", "/sys/class/backlight/backlight");
    try {
        KernelPWMBacklightController::instance();
        FAIL() << "no device yet";
    } catch (const std::runtime_error& error) {
        EXPECT_NE(std::string(error.what()).find("cannot find backlight device"), std::string::npos)
            << error.what();
    }
    auto dir = test_support::in_root("/sys/class/backlight/backlight");
    std::filesystem::create_directories(dir);
    auto& backlight = KernelPWMBacklightController::instance();
    // The file holds the curve's value, not the percentage: 50 becomes 22.
    backlight.set_brightness(50);
    EXPECT_EQ(test_support::read_file(dir / "brightness"), "22");
    backlight.power_off();
    EXPECT_EQ(test_support::read_file(dir / "bl_power"), "1");
    backlight.power_on();
    EXPECT_EQ(test_support::read_file(dir / "bl_power"), "0");
    // With the folder gone, a write must neither throw nor create the file again.
    std::filesystem::remove_all(dir);
    backlight.set_brightness(100);
    EXPECT_FALSE(std::filesystem::exists(dir / "brightness"));
}

}  // namespace
