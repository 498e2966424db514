#include "brightness_level.h"

#include <algorithm>

int al_level_to_brightness(int level) {
    // 38 steps over levels 8 ... 92, each rounded half up: 30 + round(38 k / 84).
    int k = std::clamp(level, 8, 92) - 8;
    return 30 + (38 * k + 42) / 84;
}
