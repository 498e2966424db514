#pragma once

// The two brightness scales: the level that clients, the Ambilight page and strip.value use (8 ... 92),
// and the LED brightness kept in led_strip_brightness (30 ... 68).
inline constexpr int al_lowest_level = 8;
inline constexpr int al_highest_level = 92;

// The LED brightness of a level, the level clamped to 8 ... 92 first.
int al_level_to_brightness(int level);
// The smallest level with at least this LED brightness: up to 30 gives 8, 68 gives 91, above 68 gives 92.
int al_brightness_to_level(int brightness);
