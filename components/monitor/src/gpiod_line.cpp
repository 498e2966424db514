/*
 * Reads a GPIO input through libgpiod. open() holds the chip in a unique_ptr from the start, so an
 * early return closes it, and hands it to the new object on success. The line pointer belongs to
 * the chip and must not outlive it.
 */
#include "gpiod_line.h"

#include <gpiod.h>

#include <cerrno>

#include "gpio_chip_path.h"

namespace {
std::unexpected<std::error_code> last_error() {
    return std::unexpected(std::error_code(errno, std::system_category()));
}
}  // namespace

void GpiodLine::ChipCloser::operator()(gpiod_chip* chip) const {
    gpiod_chip_close(chip);
}

GpiodLine::GpiodLine(std::unique_ptr<gpiod_chip, ChipCloser> chip, gpiod_line* line)
    : chip_(std::move(chip)), line_(line) {}

GpioLineResult GpiodLine::open(int chip, int line, const char* consumer) {
    if (line < 0) return std::unexpected(std::make_error_code(std::errc::invalid_argument));
    std::unique_ptr<gpiod_chip, ChipCloser> handle(gpiod_chip_open(gpio_chip_path(chip).c_str()));
    if (!handle) return last_error();
    gpiod_line* requested = gpiod_chip_get_line(handle.get(), static_cast<unsigned>(line));
    // The error code is built from errno before the chip handle is destroyed, so closing the chip
    // cannot change it.
    if (requested == nullptr) return last_error();
    if (gpiod_line_request_input(requested, consumer) != 0) return last_error();
    return std::unique_ptr<IGpioLine>(new GpiodLine(std::move(handle), requested));
}

std::optional<int> GpiodLine::read() {
    const int value = gpiod_line_get_value(line_);
    // libgpiod reports a failed read as -1, which must not pass for a level.
    if (value < 0) return std::nullopt;
    return value;
}
