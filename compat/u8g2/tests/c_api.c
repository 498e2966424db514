/* The u8g2 header as C code sees it. */
#include "u8g2.h"

int c_api_display_width(void) {
    u8g2_t u8g2;
    u8g2_Setup_ssd1312_i2c_128x64_noname_f(&u8g2, U8G2_R2, NULL, NULL);
    u8g2_SetUserPtr(&u8g2, &u8g2);
    return u8g2_GetDisplayWidth(&u8g2) + (u8g2_GetUserPtr(&u8g2) == &u8g2 ? 0 : 1000);
}
