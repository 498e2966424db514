/* The lower layer of the u8g2 stand-in: the display object, its callbacks and their message numbers, for the
   128x64 OLED on I2C. The API is C, as u8g2's is. */
#ifndef U8X8_H
#define U8X8_H

#include <stddef.h>
#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

#define U8X8_WITH_USER_PTR

typedef struct u8x8_struct u8x8_t;
typedef struct u8x8_display_info_struct u8x8_display_info_t;

typedef uint8_t (*u8x8_msg_cb)(u8x8_t* u8x8, uint8_t msg, uint8_t arg_int, void* arg_ptr);

struct u8x8_display_info_struct {
    uint8_t tile_width;
    uint8_t tile_height;
    uint8_t default_x_offset;
    uint8_t flipmode_x_offset;
    uint16_t pixel_width;
    uint16_t pixel_height;
};

struct u8x8_struct {
    const u8x8_display_info_t* display_info;
    u8x8_msg_cb byte_cb;
    u8x8_msg_cb gpio_and_delay_cb;
    uint8_t x_offset;
    /* 8-bit form of the display's I2C address; 255 until the byte layer is initialised. */
    uint8_t i2c_address;
    void* user_ptr;
};

#define u8x8_SetUserPtr(u8x8, p) ((u8x8)->user_ptr = (p))
#define u8x8_GetUserPtr(u8x8) ((u8x8)->user_ptr)

/* Messages of the byte callback. */
#define U8X8_MSG_BYTE_INIT 20
#define U8X8_MSG_BYTE_SEND 23
#define U8X8_MSG_BYTE_START_TRANSFER 24
#define U8X8_MSG_BYTE_END_TRANSFER 25
#define U8X8_MSG_BYTE_SET_DC 32

/* Messages of the GPIO-and-delay callback. */
#define U8X8_MSG_GPIO_AND_DELAY_INIT 40
#define U8X8_MSG_DELAY_MILLI 41
#define U8X8_MSG_DELAY_10MICRO 42
#define U8X8_MSG_DELAY_100NANO 43
#define U8X8_MSG_DELAY_NANO 44
#define U8X8_MSG_DELAY_I2C 45
#define U8X8_MSG_GPIO(x) (64 + (x))
#define U8X8_PIN_CS 9
#define U8X8_PIN_DC 10
#define U8X8_PIN_RESET 11
#define U8X8_MSG_GPIO_CS U8X8_MSG_GPIO(U8X8_PIN_CS)
#define U8X8_MSG_GPIO_DC U8X8_MSG_GPIO(U8X8_PIN_DC)
#define U8X8_MSG_GPIO_RESET U8X8_MSG_GPIO(U8X8_PIN_RESET)

/* Resets the controller and sends its initialisation; the display stays off. */
void u8x8_InitDisplay(u8x8_t* u8x8);
/* 0 switches the display on, 1 off; its memory is kept. */
void u8x8_SetPowerSave(u8x8_t* u8x8, uint8_t is_enable);
/* 1 turns the picture by 180 degrees in the controller. */
void u8x8_SetFlipMode(u8x8_t* u8x8, uint8_t mode);
void u8x8_SetContrast(u8x8_t* u8x8, uint8_t value);

#ifdef __cplusplus
}
#endif

#endif /* U8X8_H */
