/*
 * Converts between slider levels and LED brightness through one table built at compile time; the
 * way back searches that same table, so the two directions cannot drift apart.
 */
#include "led_strip/brightness_level.h"

#include <algorithm>
#include <array>

namespace {

constexpr int lowest_level = al_lowest_level;
constexpr int highest_level = al_highest_level;

// Entry k for level 8 + k: 38 steps from 30 to 68, each 38 k / 84 rounded half up.
constexpr auto level_table = [] {
    std::array<int, highest_level - lowest_level + 1> table{};
    for (int k = 0; k < static_cast<int>(table.size()); ++k)
        table[static_cast<std::size_t>(k)] = 30 + (38 * k + 42) / 84;
    return table;
}();

}  // namespace

int al_level_to_brightness(int level) {
    return level_table[static_cast<std::size_t>(std::clamp(level, lowest_level, highest_level) -
                                                lowest_level)];
}

int al_brightness_to_level(int brightness) {
    auto searched_end = level_table.end() - 1;
    // Finds the first, thus smallest, level that reaches the brightness: 49 gives level 49. Level
    // 91 already holds 68, so 68 gives 91, and only 69 or more runs to searched_end.
    auto found = std::lower_bound(level_table.begin(), searched_end, brightness);
    if (found == searched_end) return highest_level;
    return lowest_level + static_cast<int>(found - level_table.begin());
}
