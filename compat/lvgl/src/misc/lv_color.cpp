/*
 * Builds and mixes colours, and answers the pixel depth and alpha support of colour formats. The
 * hex, white and black constructors go through lv_color_make, which takes red first but fills the
 * struct blue first. The initialisers here are positional, so they depend on the field order blue,
 * green, red.
 */
#include "lvgl.h"

extern "C" {

lv_color_t lv_color_hex(uint32_t c) {
    return lv_color_make(static_cast<uint8_t>(c >> 16), static_cast<uint8_t>(c >> 8),
                         static_cast<uint8_t>(c));
}

lv_color_t lv_color_hex3(uint32_t c) {
    // Multiplying by 0x11 repeats the digit, so 0xF80 becomes FF, 88, 00 and full intensity stays
    // full.
    auto nibble = [](uint32_t v) { return static_cast<uint8_t>((v & 0xF) * 0x11); };
    return lv_color_make(nibble(c >> 8), nibble(c >> 4), nibble(c));
}

lv_color_t lv_color_make(uint8_t r, uint8_t g, uint8_t b) {
    return lv_color_t{b, g, r};
}

lv_color_t lv_color_white(void) {
    return lv_color_make(0xFF, 0xFF, 0xFF);
}

lv_color_t lv_color_black(void) {
    return lv_color_make(0, 0, 0);
}

bool lv_color_eq(lv_color_t c1, lv_color_t c2) {
    return c1.red == c2.red && c1.green == c2.green && c1.blue == c2.blue;
}

lv_color32_t lv_color_to_32(lv_color_t color, lv_opa_t opa) {
    return lv_color32_t{color.blue, color.green, color.red, opa};
}

uint8_t lv_color_format_get_bpp(lv_color_format_t cf) {
    switch (cf) {
        case LV_COLOR_FORMAT_I1:
        case LV_COLOR_FORMAT_A1:
            return 1;
        case LV_COLOR_FORMAT_I2:
        case LV_COLOR_FORMAT_A2:
            return 2;
        case LV_COLOR_FORMAT_I4:
        case LV_COLOR_FORMAT_A4:
            return 4;
        case LV_COLOR_FORMAT_L8:
        case LV_COLOR_FORMAT_A8:
        case LV_COLOR_FORMAT_I8:
            return 8;
        case LV_COLOR_FORMAT_RGB565:
        // The 16 bits cover only the colour part; this format keeps its 8-bit alpha in a separate
        // plane.
        case LV_COLOR_FORMAT_RGB565A8:
        case LV_COLOR_FORMAT_AL88:
            return 16;
        case LV_COLOR_FORMAT_RGB888:
        case LV_COLOR_FORMAT_ARGB8565:
            return 24;
        case LV_COLOR_FORMAT_ARGB8888:
        case LV_COLOR_FORMAT_XRGB8888:
            return 32;
        default:
            return 0;
    }
}

uint8_t lv_color_format_get_size(lv_color_format_t cf) {
    // Rounds up to whole bytes: 1 bit gives 1, 24 bits give 3, and an unknown format stays 0.
    return static_cast<uint8_t>((lv_color_format_get_bpp(cf) + 7) / 8);
}

lv_color_t lv_color_mix(lv_color_t c1, lv_color_t c2, uint8_t mix) {
    const auto m = [mix](uint32_t a, uint32_t b) {
        // Adding 127 rounds to nearest. A mix of 255 yields exactly a and 0 exactly b; 255 over 0
        // at mix 128 is 32767 / 255 = 128.
        return static_cast<uint8_t>((a * mix + b * (255u - mix) + 127) / 255);
    };
    return lv_color_t{m(c1.blue, c2.blue), m(c1.green, c2.green), m(c1.red, c2.red)};
}

bool lv_color_format_has_alpha(lv_color_format_t cf) {
    switch (cf) {
        case LV_COLOR_FORMAT_A1:
        case LV_COLOR_FORMAT_A2:
        case LV_COLOR_FORMAT_A4:
        case LV_COLOR_FORMAT_A8:
        // Indexed formats count as having alpha because their palette entries carry it.
        case LV_COLOR_FORMAT_I1:
        case LV_COLOR_FORMAT_I2:
        case LV_COLOR_FORMAT_I4:
        case LV_COLOR_FORMAT_I8:
        case LV_COLOR_FORMAT_ARGB8888:
        case LV_COLOR_FORMAT_ARGB8565:
        case LV_COLOR_FORMAT_RGB565A8:
        case LV_COLOR_FORMAT_AL88:
            return true;
        default:
            return false;
    }
}

}  // extern "C"
