#pragma once

#include <array>
#include <cstdint>

// The ambilight's colour scaling: row r serves LED brightness 30 + r and maps a channel value (0 ... 255)
// to the value sent, scaled by a factor from 0.3 (row 0) to 0.68 (row 38) on a logarithmic curve. No
// entry is below the one of the row before.
using AmbilightBrightnessRow = std::array<uint8_t, 256>;
using AmbilightBrightnessTable = std::array<AmbilightBrightnessRow, 39>;

inline constexpr int ambilight_lowest_brightness = 30;
inline constexpr int ambilight_highest_brightness = 68;

// Built on the first call, once per process, whatever thread calls first.
const AmbilightBrightnessTable& ambilight_brightness_table();
