/* The OLED's fonts, in u8g2's font format, so that they serve u8g2 and its stand-in alike. Metrics under the
   text reference height: cell (widest x tallest glyph), capital ascent, descent. */
#ifndef VORMAND_FONTS_H
#define VORMAND_FONTS_H

#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

/* Header font: X11 fixed 6x13; 6x13, ascent 9, descent 2; codes 32-126 and 160-255. */
extern const uint8_t vormand_font_6x13_tf[];
/* Info font: X11 fixed 6x12; 6x12, ascent 7, descent 2; codes 32-126, 160-255 and U+20A0-U+20B3. */
extern const uint8_t vormand_font_6x12_tf[];
/* Tiny font: hand-drawn; 3x5, ascent 5, descent 0; codes 32-127. */
extern const uint8_t vormand_font_3x5_tr[];
/* Prompt font: X11 fixed 7x13; 7x13, ascent 9, descent 2; codes 32-126. */
extern const uint8_t vormand_font_7x13_tr[];

#ifdef __cplusplus
}
#endif

#endif /* VORMAND_FONTS_H */
