/*
 * Gives drawing, buffers and displays one set of pixel layouts and format codes. Draw descriptors
 * carry the 3-byte colour with its opacity beside it, and lv_color_to_32 joins the two. The format
 * code in an image header says how the raw bytes are read.
 */
#pragma once

// Colours as the display stores them (blue, green, red in memory) and the colour formats.
#include "lv/lv_types.h"

#ifdef __cplusplus
extern "C" {
#endif

typedef struct {
    uint8_t blue;
    uint8_t green;
    uint8_t red;
} lv_color_t;

// As a little-endian 32-bit word this reads 0xAARRGGBB: red 0x12, green 0x34, blue 0x56, alpha
// 0xFF is 0xFF123456.
typedef struct {
    uint8_t blue;
    uint8_t green;
    uint8_t red;
    uint8_t alpha;
} lv_color32_t;

typedef struct {
    uint16_t blue : 5;
    uint16_t green : 6;
    uint16_t red : 5;
} lv_color16_t;

// Values must stay below 256 to fit the 8-bit cf of lv_image_header_t.
typedef enum {
    LV_COLOR_FORMAT_UNKNOWN = 0,
    LV_COLOR_FORMAT_RAW = 0x01,
    LV_COLOR_FORMAT_RAW_ALPHA = 0x02,
    LV_COLOR_FORMAT_L8 = 0x06,
    LV_COLOR_FORMAT_I1 = 0x07,
    LV_COLOR_FORMAT_I2 = 0x08,
    LV_COLOR_FORMAT_I4 = 0x09,
    LV_COLOR_FORMAT_I8 = 0x0A,
    LV_COLOR_FORMAT_A1 = 0x0B,
    LV_COLOR_FORMAT_A2 = 0x0C,
    LV_COLOR_FORMAT_A4 = 0x0D,
    LV_COLOR_FORMAT_A8 = 0x0E,
    LV_COLOR_FORMAT_RGB888 = 0x0F,
    LV_COLOR_FORMAT_ARGB8888 = 0x10,
    LV_COLOR_FORMAT_XRGB8888 = 0x11,
    LV_COLOR_FORMAT_RGB565 = 0x12,
    LV_COLOR_FORMAT_ARGB8565 = 0x13,
    LV_COLOR_FORMAT_RGB565A8 = 0x14,
    LV_COLOR_FORMAT_AL88 = 0x15,
    LV_COLOR_FORMAT_NATIVE = LV_COLOR_FORMAT_XRGB8888,
    LV_COLOR_FORMAT_NATIVE_WITH_ALPHA = LV_COLOR_FORMAT_ARGB8888,
} lv_color_format_t;

lv_color_t lv_color_hex(uint32_t c);
lv_color_t lv_color_hex3(uint32_t c);
lv_color_t lv_color_make(uint8_t r, uint8_t g, uint8_t b);
lv_color_t lv_color_white(void);
lv_color_t lv_color_black(void);
bool lv_color_eq(lv_color_t c1, lv_color_t c2);
lv_color32_t lv_color_to_32(lv_color_t color, lv_opa_t opa);

// mix of c1 and 255 - mix of c2.
lv_color_t lv_color_mix(lv_color_t c1, lv_color_t c2, uint8_t mix);

// Bits and bytes per pixel of a format.
uint8_t lv_color_format_get_bpp(lv_color_format_t cf);
// Whole bytes cannot express I1, I2 or I4 pixels, so their row lengths need the bit count.
uint8_t lv_color_format_get_size(lv_color_format_t cf);
bool lv_color_format_has_alpha(lv_color_format_t cf);

#ifdef __cplusplus
}
#endif
