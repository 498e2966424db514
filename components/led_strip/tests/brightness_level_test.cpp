/*
 * Checks the level conversions in both directions and the ambilight brightness table. Known pairs
 * pin the rounding and the clamping, while loops over the whole range check that the two
 * conversions agree. The table is tested by sample entries and by comparing each row with the one
 * before.
 */
#include "led_strip/brightness_level.h"

#include <gtest/gtest.h>

#include "led_strip/ambilight_brightness_table.h"

namespace {

TEST(BrightnessLevelTest, LevelsMapOntoTheLedBrightness) {
    // Levels outside 8 to 92 take the nearest end. In between, level 10 is k = 2: (76 + 42) / 84 =
    // 1, hence 31, while level 9 gives 80 / 84 = 0 and stays at 30.
    std::pair<int, int> cases[] = {{-5, 30}, {0, 30},  {8, 30},  {9, 30},  {10, 31},
                                   {50, 49}, {71, 59}, {92, 68}, {100, 68}};
    for (auto [level, brightness] : cases) EXPECT_EQ(al_level_to_brightness(level), brightness) << level;
}

TEST(BrightnessLevelTest, LedBrightnessMapsBackOntoTheSmallestLevel) {
    std::pair<int, int> cases[] = {{-1, 8},  {0, 8},   {30, 8},  {31, 10},  {49, 49},
                                   {59, 71}, {68, 91}, {69, 92}, {1000, 92}};
    for (auto [brightness, level] : cases) EXPECT_EQ(al_brightness_to_level(brightness), level) << brightness;
    for (int level = 8; level <= 92; ++level) {
        // 85 levels share 39 brightnesses, so the way back may land on a lower level, 92 on 91 for
        // example, but it must mean the same brightness.
        int back = al_brightness_to_level(al_level_to_brightness(level));
        EXPECT_LE(back, level);
        EXPECT_EQ(al_level_to_brightness(back), al_level_to_brightness(level)) << level;
    }
}

// What the Ambilight page starts its slider at maps back onto the LED brightness it came from.
TEST(BrightnessLevelTest, EveryLedBrightnessRoundTripsThroughItsLevelExactly) {
    for (int brightness = ambilight_lowest_brightness; brightness <= ambilight_highest_brightness;
         ++brightness) {
        const int level = al_brightness_to_level(brightness);
        EXPECT_GE(level, al_lowest_level) << brightness;
        EXPECT_LE(level, al_highest_level) << brightness;
        // Holds only while the level table skips no brightness: for a skipped one the search would
        // stop at the next higher entry.
        EXPECT_EQ(al_level_to_brightness(level), brightness) << brightness;
    }
}

TEST(AmbilightBrightnessTableTest, KnownEntriesAndNoRowBelowTheOneBefore) {
    const auto& table = ambilight_brightness_table();
    struct Case {
        int row;
        uint8_t at64, at128, at255;
    } cases[] = {{0, 19, 38, 77}, {19, 32, 64, 127}, {38, 44, 87, 173}};
    for (const auto& c : cases) {
        const auto& row = table[static_cast<std::size_t>(c.row)];
        EXPECT_EQ(row[64], c.at64) << c.row;
        EXPECT_EQ(row[128], c.at128) << c.row;
        EXPECT_EQ(row[255], c.at255) << c.row;
        EXPECT_EQ(row[0], 0) << c.row;
    }
    for (std::size_t r = 1; r < table.size(); ++r) {
        for (std::size_t v = 0; v < 256; ++v) ASSERT_GE(table[r][v], table[r - 1][v]) << r << " " << v;
    }
    // Each call has to return the same table, not a new one.
    EXPECT_EQ(&ambilight_brightness_table(), &table);
}

}  // namespace
