/* The u8g2 stand-in: a monochrome full frame buffer with drawing and text for the 128x64 OLED on I2C.
   Names, message numbers, buffer layout and drawing rules are u8g2's for the subset lumeno uses. */
#ifndef U8G2_H
#define U8G2_H

#include "u8x8.h"

#ifdef __cplusplus
extern "C" {
#endif

#define U8G2_16BIT

typedef uint16_t u8g2_uint_t;
typedef int16_t u8g2_int_t;
typedef int32_t u8g2_long_t;

typedef struct u8g2_struct u8g2_t;
typedef struct u8g2_cb_struct u8g2_cb_t;

/* A rotation of the picture in software. */
struct u8g2_cb_struct {
    uint8_t half_turn;
};

/* The font header, read by u8g2_SetFont. */
typedef struct u8g2_font_info_struct {
    uint8_t glyph_cnt;
    uint8_t bbx_mode;
    uint8_t bits_per_0;
    uint8_t bits_per_1;
    uint8_t bits_per_char_width;
    uint8_t bits_per_char_height;
    uint8_t bits_per_char_x;
    uint8_t bits_per_char_y;
    uint8_t bits_per_delta_x;
    int8_t max_char_width;
    int8_t max_char_height;
    int8_t x_offset;
    int8_t y_offset;
    int8_t ascent_A;
    int8_t descent_g;
    int8_t ascent_para;
    int8_t descent_para;
    uint16_t start_pos_upper_A;
    uint16_t start_pos_lower_a;
    uint16_t start_pos_unicode;
} u8g2_font_info_t;

struct u8g2_struct {
    u8x8_t u8x8; /* first, so that a u8g2_t* is a u8x8_t* */
    const u8g2_cb_t* cb;
    uint8_t* tile_buf_ptr;
    uint8_t tile_buf_height;
    u8g2_uint_t width;
    u8g2_uint_t height;
    const uint8_t* font;
    u8g2_font_info_t font_info;
    uint8_t font_height_mode;
    uint8_t font_position;
    int8_t font_ref_ascent;
    int8_t font_ref_descent;
    uint8_t font_transparent;
    uint8_t draw_color;
};

extern const u8g2_cb_t u8g2_cb_r0;
extern const u8g2_cb_t u8g2_cb_r2;
#define U8G2_R0 (&u8g2_cb_r0)
#define U8G2_R2 (&u8g2_cb_r2)

#define U8G2_DRAW_UPPER_RIGHT 0x01
#define U8G2_DRAW_UPPER_LEFT 0x02
#define U8G2_DRAW_LOWER_LEFT 0x04
#define U8G2_DRAW_LOWER_RIGHT 0x08
#define U8G2_DRAW_ALL \
    (U8G2_DRAW_UPPER_RIGHT | U8G2_DRAW_UPPER_LEFT | U8G2_DRAW_LOWER_RIGHT | U8G2_DRAW_LOWER_LEFT)

#define U8G2_FONT_HEIGHT_MODE_TEXT 0

/* A 128x64 controller with the SSD13xx command set on I2C and a full 1024-byte frame buffer (8 pages of 128
   columns, top pixel in the low bit). Every object set up this way shares one static buffer. No bus traffic.
 */
void u8g2_Setup_ssd1312_i2c_128x64_noname_f(u8g2_t* u8g2, const u8g2_cb_t* rotation, u8x8_msg_cb byte_cb,
                                            u8x8_msg_cb gpio_and_delay_cb);

#define u8g2_GetU8x8(u8g2) (&(u8g2)->u8x8)
#define u8g2_SetUserPtr(u8g2, p) (u8g2_GetU8x8(u8g2)->user_ptr = (p))
#define u8g2_GetUserPtr(u8g2) (u8g2_GetU8x8(u8g2)->user_ptr)
#define u8g2_InitDisplay(u8g2) u8x8_InitDisplay(u8g2_GetU8x8(u8g2))
#define u8g2_SetPowerSave(u8g2, is_enable) u8x8_SetPowerSave(u8g2_GetU8x8(u8g2), (is_enable))
#define u8g2_SetFlipMode(u8g2, mode) u8x8_SetFlipMode(u8g2_GetU8x8(u8g2), (mode))
#define u8g2_SetContrast(u8g2, value) u8x8_SetContrast(u8g2_GetU8x8(u8g2), (value))
#define u8g2_GetBufferPtr(u8g2) ((u8g2)->tile_buf_ptr)
#define u8g2_GetDisplayWidth(u8g2) ((u8g2)->width)
#define u8g2_GetDisplayHeight(u8g2) ((u8g2)->height)
#define u8g2_GetDrawColor(u8g2) ((u8g2)->draw_color)
#define u8g2_GetAscent(u8g2) ((u8g2)->font_ref_ascent)
#define u8g2_GetDescent(u8g2) ((u8g2)->font_ref_descent)

/* Zeroes the frame buffer. */
void u8g2_ClearBuffer(u8g2_t* u8g2);
/* Sends all eight pages of the frame buffer to the display. */
void u8g2_SendBuffer(u8g2_t* u8g2);

/* 0 clears, 1 sets, 2 toggles pixels; larger values count as 1. */
void u8g2_SetDrawColor(u8g2_t* u8g2, uint8_t color);

void u8g2_DrawPixel(u8g2_t* u8g2, u8g2_uint_t x, u8g2_uint_t y);
void u8g2_DrawBox(u8g2_t* u8g2, u8g2_uint_t x, u8g2_uint_t y, u8g2_uint_t w, u8g2_uint_t h);
void u8g2_DrawRBox(u8g2_t* u8g2, u8g2_uint_t x, u8g2_uint_t y, u8g2_uint_t w, u8g2_uint_t h, u8g2_uint_t r);
void u8g2_DrawCircle(u8g2_t* u8g2, u8g2_uint_t x0, u8g2_uint_t y0, u8g2_uint_t rad, uint8_t option);
/* Rows of (w + 7) / 8 bytes, the lowest bit leftmost; 1-bits take the draw colour, 0-bits the opposite. */
void u8g2_DrawXBM(u8g2_t* u8g2, u8g2_uint_t x, u8g2_uint_t y, u8g2_uint_t w, u8g2_uint_t h,
                  const uint8_t* bitmap);

void u8g2_SetFont(u8g2_t* u8g2, const uint8_t* font);
/* 0 paints each glyph's box background, 1 draws only the glyph. */
void u8g2_SetFontMode(u8g2_t* u8g2, uint8_t is_transparent);
void u8g2_SetFontPosBaseline(u8g2_t* u8g2);
void u8g2_SetFontPosTop(u8g2_t* u8g2);
void u8g2_SetFontRefHeightText(u8g2_t* u8g2);

/* Text ends at '\0' or '\n'; DrawStr takes one byte per glyph, the UTF8 forms decode UTF-8. Both answer the
   sum of the glyphs' advances. */
u8g2_uint_t u8g2_DrawStr(u8g2_t* u8g2, u8g2_uint_t x, u8g2_uint_t y, const char* str);
u8g2_uint_t u8g2_DrawUTF8(u8g2_t* u8g2, u8g2_uint_t x, u8g2_uint_t y, const char* str);
u8g2_uint_t u8g2_GetStrWidth(u8g2_t* u8g2, const char* s);
u8g2_uint_t u8g2_GetUTF8Width(u8g2_t* u8g2, const char* str);

#ifdef __cplusplus
}
#endif

#endif /* U8G2_H */
