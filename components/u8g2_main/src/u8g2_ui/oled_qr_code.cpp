/*
 * Encodes a text as a QR code and paints it into the u8g2 buffer, leaving the draw colour at that
 * of the last module.
 */
#include "oled_qr_code.h"

#include <qrencode.h>

#include <memory>
#include <string>

namespace oled {

void draw_qrcode(u8g2_t* u8g2, int x, int y, std::string_view text) {
    constexpr int modules = 29;
    const std::string copy(text);
    const std::unique_ptr<QRcode, decltype(&QRcode_free)> symbol(
        QRcode_encodeString(copy.c_str(), 3, QR_ECLEVEL_L, QR_MODE_8, 1), &QRcode_free);
    // The library picks a larger version when the text does not fit version 3, so the width must
    // be checked. 29 modules take 58 pixels: from 3 to 60.
    if (!symbol || symbol->width != modules) return;
    for (int i = 0; i < modules; ++i) {
        for (int j = 0; j < modules; ++j) {
            // The lowest bit is the module's colour; the others are the library's own marks.
            const bool dark = (symbol->data[i * modules + j] & 1) != 0;
            u8g2_SetDrawColor(u8g2, dark ? 0 : 1);
            for (int dy = 0; dy < 2; ++dy) {
                for (int dx = 0; dx < 2; ++dx) {
                    u8g2_DrawPixel(u8g2, static_cast<u8g2_uint_t>(x + 2 * j + dx),
                                   static_cast<u8g2_uint_t>(y + 2 * i + dy));
                }
            }
        }
    }
}

}  // namespace oled
