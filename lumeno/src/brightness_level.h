#pragma once

// The LED brightness (30 ... 68) of a brightness level, the level clamped to 8 ... 92 first.
int al_level_to_brightness(int level);
