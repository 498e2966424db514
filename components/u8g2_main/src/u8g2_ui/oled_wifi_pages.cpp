// The pages of the OLED's Wi-Fi set-up: the access point starting, the page to join it and the page of the
// set-up web page's address.
#include <fmt/format.h>

#include "devices/split_ipv4.h"
#include "oled_drawing.h"
#include "oled_qr_code.h"
#include "tools/location_prefix.h"
#include "u8g2_main/ui_u8g2_app_wifi.h"

namespace {

u8g2_uint_t at(int value) {
    return static_cast<u8g2_uint_t>(value);
}

// A caption in the tiny font, lit on a cleared rounded box, on the lit page.
void draw_caption(u8g2_t* u8g2, int x, int y, std::string_view text) {
    u8g2_SetFont(u8g2, oled::tiny_font());
    // One "0" is the margin on either side: with a 4-pixel zero, a text 16 pixels wide gets a box
    // of 24 and starts at x + 4. The font must be set before anything is measured.
    const int zero = oled::width_of(u8g2, "0");
    u8g2_SetDrawColor(u8g2, 0);
    u8g2_DrawRBox(u8g2, at(x), at(y), at(oled::width_of(u8g2, text) + 2 * zero),
                  at(oled::ascent_of(u8g2) + 2), 1);
    u8g2_SetDrawColor(u8g2, 1);
    oled::draw_text(u8g2, x + zero, y, text);
}

// Lights the whole page first: the QR code needs a light border, and the texts are drawn on it in
// colour 0.
void fill_screen(u8g2_t* u8g2) {
    u8g2_SetDrawColor(u8g2, 1);
    u8g2_DrawBox(u8g2, 0, 0, u8g2_GetDisplayWidth(u8g2), u8g2_GetDisplayHeight(u8g2));
}

void draw_info(u8g2_t* u8g2, int x, int y, std::string_view text) {
    u8g2_SetFont(u8g2, oled::info_font());
    u8g2_SetDrawColor(u8g2, 0);
    oled::draw_text(u8g2, x, y, text);
}

}  // namespace

int UIU8G2AppWifi::draw_page0(u8g2_t* u8g2) {
    // The three pages answer -1 without a handle and 0 once drawn. None of them sends the buffer.
    if (oled::page_handle(u8g2, logger) == nullptr) return -1;
    oled::draw_spinner_page(u8g2, "Starting ", spinner_phase);
    return 0;
}

int UIU8G2AppWifi::draw_page1(u8g2_t* u8g2, const std::string& ap_ssid, const std::string& ap_password) {
    if (oled::page_handle(u8g2, logger) == nullptr) return -1;
    fill_screen(u8g2);
    // Version 3 at level L holds 53 bytes of 8-bit data. The fixed characters take 18, which
    // leaves 35 for name and password together; with more, the code is not drawn but the texts
    // still are.
    oled::draw_qrcode(u8g2, 3, 3, fmt::format("WIFI:T:WPA;S:{};P:{};;", ap_ssid, ap_password));
    draw_info(u8g2, 66, 3, "[WIFI SET]");
    draw_caption(u8g2, 66, 22, "SSID");
    draw_info(u8g2, 66, 31, ap_ssid);
    draw_caption(u8g2, 66, 44, "PASSWD");
    draw_info(u8g2, 66, 53, ap_password);
    return 0;
}

int UIU8G2AppWifi::draw_page2(u8g2_t* u8g2, const std::string& ap_password) {
    if (oled::page_handle(u8g2, logger) == nullptr) return -1;
    auto& log = oled::log_of(logger);
    const std::string ip = backend_.ap_ip();
    if (ip.empty()) log.error("{} get ap_ip failed", function_prefix());
    std::string_view first, second;
    // If the split fails, both halves stay empty and the page is drawn all the same, with the
    // reason in the log.
    if (const auto parts = wifi::split_ipv4(ip)) {
        std::tie(first, second) = *parts;
    } else {
        log.error("{} spilt failed: {}", function_prefix(), parts.error());
    }
    fill_screen(u8g2);
    // The password stands behind the "#", in the part of an address that a browser does not send
    // in its request.
    oled::draw_qrcode(u8g2, 3, 3, fmt::format("http://{}/#/wifi?p={}", ip, ap_password));

    u8g2_SetFont(u8g2, oled::tiny_font());
    // Measured in the tiny font, so that font must be set first. A height of 64 and an ascent of 5
    // give 41: the caption goes to 38 and the address halves to 46 and 54.
    const int top = u8g2_GetDisplayHeight(u8g2) - oled::ascent_of(u8g2) - 18;
    u8g2_SetFont(u8g2, oled::info_font());
    const int title = oled::width_of(u8g2, "[WEB]");
    // Centres the title in the space right of x 66: 30 pixels wide on 128 gives 16 + 66 = 82.
    draw_info(u8g2, (u8g2_GetDisplayWidth(u8g2) - title - 66) / 2 + 66, 3, "[WEB]");
    draw_caption(u8g2, 66, top - 3, "CONFIG IP");
    draw_info(u8g2, 66, top + 5, first);
    u8g2_SetFont(u8g2, oled::info_font());
    // The second half is indented by two digits. Its x is measured before draw_info sets a font,
    // so the info font must already be current.
    draw_info(u8g2, 66 + oled::width_of(u8g2, "00"), top + 13, second);
    return 0;
}
