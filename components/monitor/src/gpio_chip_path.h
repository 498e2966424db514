#pragma once

#include <string>

// The character device of GPIO chip `chip`, /dev/gpiochip<chip>.
std::string gpio_chip_path(int chip);
