/*
 * Computes a CRC one bit at a time, in a right-shifting register for reflected input and a
 * left-shifting one otherwise.
 */
#include "hostinfo/crc32.h"

namespace {

uint32_t reflect32(uint32_t value) {
    uint32_t reflected = 0;
    for (int bit = 0; bit < 32; ++bit) {
        reflected = (reflected << 1) | (value & 1U);
        value >>= 1;
    }
    return reflected;
}

}  // namespace

uint32_t crc32_compute(const uint8_t* data, std::size_t length, const Crc32Params& params) {
    uint32_t crc = params.init;
    if (params.refin) {
        const uint32_t poly = reflect32(params.poly);
        for (std::size_t i = 0; i < length; ++i) {
            crc ^= data[i];
            for (int bit = 0; bit < 8; ++bit) crc = (crc & 1U) != 0 ? (crc >> 1) ^ poly : crc >> 1;
        }
    } else {
        for (std::size_t i = 0; i < length; ++i) {
            crc ^= uint32_t{data[i]} << 24;
            for (int bit = 0; bit < 8; ++bit)
                crc = (crc & 0x80000000U) != 0 ? (crc << 1) ^ params.poly : crc << 1;
        }
    }
    // The right-shifting register already holds the reflected result, so a reversal is needed only
    // when refin and refout differ. No bytes with crc32_iso_hdlc give 0xFFFFFFFF ^ 0xFFFFFFFF = 0.
    return params.refin == params.refout ? params.xorout ^ crc : params.xorout ^ reflect32(crc);
}
