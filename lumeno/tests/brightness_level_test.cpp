/*
 * Checks al_level_to_brightness at sample levels: -5 to 9 expect 30, 50 expects 49, and both 92
 * and 100 expect 68.
 */
#include "brightness_level.h"

#include <gtest/gtest.h>

namespace {

TEST(BrightnessLevelTest, LevelsMapOntoTheLedBrightness) {
    std::pair<int, int> cases[] = {{-5, 30}, {0, 30},  {8, 30},  {9, 30},  {10, 31},
                                   {50, 49}, {71, 59}, {92, 68}, {100, 68}};
    for (auto [level, brightness] : cases) EXPECT_EQ(al_level_to_brightness(level), brightness) << level;
}

}  // namespace
