/*
 * Parses the recorded strip transfer, a word and a count followed by hexadecimal colours, and
 * averages one colour over a range of LEDs.
 */
#include "strip_record.h"

#include <cstdlib>
#include <fstream>
#include <string>

#include "test_support/sandbox.h"

StripRecord read_strip() {
    StripRecord record;
    std::ifstream in(test_support::root() / "sim/leds");
    std::string word;
    if (!(in >> word >> record.transfers)) return {};
    while (in >> word) {
        const long value = std::strtol(word.c_str(), nullptr, 16);
        // ff8000 becomes 255, 128, 0.
        record.leds.push_back({int(value >> 16 & 0xff), int(value >> 8 & 0xff), int(value & 0xff)});
    }
    return record;
}

double mean_of(const std::vector<Rgb>& leds, int Rgb::*colour, size_t first, size_t count) {
    double sum = 0;
    // Needs count above 0 and first + count within leds.
    for (size_t i = first; i < first + count; ++i) sum += leds[i].*colour;
    return sum / static_cast<double>(count);
}
