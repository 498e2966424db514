/*
 * Builds the chip's device path for both GPIO line classes, passing it through tools::fixed_path.
 */
#include "gpio_chip_path.h"

#include <fmt/format.h>

#include "tools/fixed_path.h"

std::string gpio_chip_path(int chip) {
    return tools::fixed_path(fmt::format("/dev/gpiochip{}", chip));
}
