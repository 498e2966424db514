/*
 * Checks crc32_compute against known results for several parameter sets and for empty input.
 */
#include "hostinfo/crc32.h"

#include <gtest/gtest.h>

#include <string_view>

namespace {

uint32_t crc_of(std::string_view text, const Crc32Params& params) {
    return crc32_compute(reinterpret_cast<const uint8_t*>(text.data()), text.size(), params);
}

// The sets cover both shift directions, two polynomials and both xorout values; in each of them
// refin equals refout, so the final reversal is not exercised.
TEST(Crc32, CatalogueCheckValues) {
    struct Case {
        const char* name;
        Crc32Params params;
        uint32_t check;
    } cases[] = {
        {"ISO-HDLC", crc32_iso_hdlc, 0xCBF43926},
        {"JAMCRC", {0x04C11DB7, 0xFFFFFFFF, 0x00000000, true, true}, 0x340BC6D9},
        {"ISCSI", {0x1EDC6F41, 0xFFFFFFFF, 0xFFFFFFFF, true, true}, 0xE3069283},
        {"BZIP2", {0x04C11DB7, 0xFFFFFFFF, 0xFFFFFFFF, false, false}, 0xFC891918},
        {"MPEG-2", {0x04C11DB7, 0xFFFFFFFF, 0x00000000, false, false}, 0x0376E6E7},
    };
    for (const auto& c : cases) EXPECT_EQ(crc_of("123456789", c.params), c.check) << c.name;
}

// A null pointer is allowed here because a length of 0 means no byte is read.
TEST(Crc32, NoBytesGiveZero) {
    EXPECT_EQ(crc32_compute(nullptr, 0, crc32_iso_hdlc), 0u);
}

}  // namespace
