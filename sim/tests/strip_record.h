#pragma once

#include <cstddef>
#include <vector>

#include "rgb.h"

// The strip's last transfer as the SPI shim recorded it (the run's sim/leds): the transfer count and one
// colour per LED.
struct StripRecord {
    long transfers = 0;
    std::vector<Rgb> leds;
};

// Empty before the first transfer.
StripRecord read_strip();

// The mean of one colour (a pointer to member, e.g. &Rgb::red) over count LEDs from first.
double mean_of(const std::vector<Rgb>& leds, int Rgb::*colour, size_t first, size_t count);
