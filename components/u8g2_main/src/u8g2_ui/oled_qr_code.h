#pragma once

#include <string_view>

#include "u8g2.h"

namespace oled {

// The modules of a QR code for the text, each as 2 x 2 pixels from (x, y): dark ones cleared, light ones
// lit. Only a symbol of 29 modules (version 3) fits beside the page's texts; a text that needs more, or
// that cannot be encoded, draws nothing.
void draw_qrcode(u8g2_t* u8g2, int x, int y, std::string_view text);

}  // namespace oled
