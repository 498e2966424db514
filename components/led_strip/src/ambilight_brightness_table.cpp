/*
 * Computes the scaling table and hands out a reference to one shared copy.
 */
#include "led_strip/ambilight_brightness_table.h"

#include <algorithm>
#include <cmath>
#include <cstddef>

namespace {

AmbilightBrightnessTable build() {
    AmbilightBrightnessTable table{};
    const auto rows = static_cast<int>(table.size());
    for (int r = 0; r < rows; ++r) {
        float x = static_cast<float>(9 * r) / static_cast<float>(rows - 1);
        // x runs from 0 to 9 and log1p(9) is ln 10, so the curve runs from 0 to 1 and the factor
        // from 0.3 to 0.68.
        float curve = std::pow(std::log1p(x) / 2.3025851F, 2.2F);
        float factor = std::fma(0.38F, curve, 0.3F);
        if (factor > 0.68F) factor = 0.68F;
        auto& row = table[static_cast<std::size_t>(r)];
        for (int v = 0; v < 256; ++v) {
            // Adding 0.5 makes the cast round: 255 at 0.68 gives 173.9, stored as 173.
            float t = std::fma(static_cast<float>(v), factor, 0.5F);
            row[static_cast<std::size_t>(v)] = t > 255.0F ? 255 : static_cast<uint8_t>(t);
        }
    }
    for (std::size_t r = 1; r < table.size(); ++r) {
        for (std::size_t v = 0; v < 256; ++v) table[r][v] = std::max(table[r][v], table[r - 1][v]);
    }
    return table;
}

}  // namespace

const AmbilightBrightnessTable& ambilight_brightness_table() {
    static const AmbilightBrightnessTable table = build();
    return table;
}
