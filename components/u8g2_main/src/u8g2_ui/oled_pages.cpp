// The pages of the OLED app: the status page, the two key prompts and the reset page.
#include <array>

#include "oled_drawing.h"
#include "u8g2_main/ui_u8g2_app.h"

namespace {

// The product logo, 16 x 16, rows of two bytes, the lowest bit leftmost.
constexpr std::array<uint8_t, 32> logo = {0xfc, 0x3f, 0x06, 0x60, 0x03, 0xc0, 0x19, 0x98, 0x19, 0x98, 0x31,
                                          0x8c, 0x31, 0x8c, 0x61, 0x86, 0x61, 0x86, 0xc1, 0x83, 0xc1, 0x83,
                                          0x81, 0x81, 0x03, 0xc0, 0x06, 0x60, 0xfc, 0x3f, 0x00, 0x00};

// An address is shown only when the flag is true and the text is not empty; a flag without a value
// counts as false.
bool usable(const std::optional<bool>& flag, const std::string& address) {
    return flag.value_or(false) && !address.empty();
}

}  // namespace

// Null as long as display holds no u8g2_t. The pointer leads into display and is void once display
// is assigned again.
u8g2_t* UIU8G2App::handle() {
    return std::any_cast<u8g2_t>(&display);
}

// Draws the whole status page from one snapshot: logo and title box at the top, five value lines
// from y 24 in steps of 8, then the labels at the top right. The caller clears the buffer before
// and sends it afterwards.
void UIU8G2App::draw_basic(const BasicStatus& snapshot) {
    auto* u8g2 = oled::page_handle(handle(), logger);
    if (u8g2 == nullptr) return;
    u8g2_SetDrawColor(u8g2, 1);
    u8g2_DrawXBM(u8g2, 0, 0, 16, 16, logo.data());

    const uint8_t previous = u8g2_GetDrawColor(u8g2);
    u8g2_SetDrawColor(u8g2, 1);
    u8g2_DrawRBox(u8g2, 20, 0, 56, 16, 1);
    u8g2_DrawBox(u8g2, 83, 0, 3, 16);
    u8g2_SetDrawColor(u8g2, 0);
    // Mode 1 draws glyphs without their background. It is not set back, so the texts drawn after
    // the title are transparent too.
    u8g2_SetFontMode(u8g2, 1);
    u8g2_SetFont(u8g2, oled::header_font());
    const int title_width = oled::width_of(u8g2, snapshot.server_type);
    // Centres the title in the 56 x 16 box that starts at x 20: a title 36 pixels wide starts at
    // 20 + 10 = 30.
    oled::draw_text(u8g2, 20 + (56 - title_width) / 2, (16 - oled::ascent_of(u8g2)) / 2,
                    snapshot.server_type);
    u8g2_SetDrawColor(u8g2, previous);

    // "0x0" and "--" both mean no picture here; the frame rate is then hidden whatever number the
    // snapshot holds.
    const bool no_input = snapshot.resolution == "0x0" || snapshot.resolution == "--";
    const std::string resolution = snapshot.resolution == "0x0" ? "--" : snapshot.resolution;
    const std::string frame_rate = no_input ? "-- FPS" : fmt::format("{} FPS", snapshot.fps);

    const bool eth = usable(snapshot.has_eth_ip, snapshot.eth_ip);
    const bool wlan = usable(snapshot.has_wlan_ip, snapshot.wlan_ip);
    if (eth && wlan) {
        const int64_t now = now_s();
        // With both addresses usable, the line changes every 5 seconds. From a start at 100,
        // Ethernet shows for 100 to 104 and Wi-Fi for 105 to 109; at 110 the start moves to 110
        // and Ethernet is back. A start left over from long ago restarts the cycle in the same
        // way.
        const int64_t elapsed = now - ip_cycle_start;
        if (elapsed >= 5 && elapsed < 10) {
            oled::draw_value_line(u8g2, 24, "W IP:", snapshot.wlan_ip);
        } else {
            if (elapsed >= 10) ip_cycle_start = now;
            oled::draw_value_line(u8g2, 24, "E IP:", snapshot.eth_ip);
        }
    } else if (eth) {
        oled::draw_value_line(u8g2, 24, "E IP:", snapshot.eth_ip);
    } else if (wlan) {
        oled::draw_value_line(u8g2, 24, "W IP:", snapshot.wlan_ip);
    } else {
        oled::draw_value_line(u8g2, 24, "IP:", "--");
    }
    oled::draw_value_line(u8g2, 32, "RES:", resolution);
    oled::draw_value_line(u8g2, 40, "TYPE:", snapshot.stream_type);
    oled::draw_value_line(u8g2, 48, "STREAM:", frame_rate);
    oled::draw_value_line(u8g2, 56, "QUALITY:", snapshot.quality);

    // The labels follow the flags alone, without the test for an empty address, so "ETH" can be
    // lit while the IP line shows "--".
    draw_status_labels(16, snapshot.has_eth_ip, snapshot.usb_configured, snapshot.has_wlan_ip,
                       snapshot.hdmi_signal);
}

void UIU8G2App::draw_status_labels(int y_second_row, std::optional<bool> eth, std::optional<bool> hid,
                                   std::optional<bool> wifi, std::optional<bool> hdmi) {
    static const std::string eth_text = "ETH";
    static const std::string hid_text = "HID";
    static const std::string wifi_text = "WIFI";
    static const std::string hdmi_text = "HDMI";
    static const std::string gap = "  ";
    auto* u8g2 = handle();
    // No log entry here: draw_basic has already reported a missing handle.
    if (u8g2 == nullptr) return;
    u8g2_SetFont(u8g2, oled::tiny_font());
    const int w = u8g2_GetDisplayWidth(u8g2);
    const int e = oled::width_of(u8g2, eth_text);
    const int h = oled::width_of(u8g2, hid_text);
    const int f = oled::width_of(u8g2, wifi_text);
    const int m = oled::width_of(u8g2, hdmi_text);
    const int s = oled::width_of(u8g2, gap);
    // y_second_row is the lower edge of the second row. With 16 and an ascent of 5, the labels
    // start at 9 and their lit boxes, 7 high, end just above 16.
    const int y2 = y_second_row - oled::ascent_of(u8g2) - 2;
    // Positions count back from the right edge by text widths. With characters 4 pixels wide on
    // 128 pixels, ETH and HID both start at 91, WIFI and HDMI at 109, so the two rows line up.
    oled::draw_status_label(u8g2, w - f - e - s - 1, 0, eth_text, eth);
    oled::draw_status_label(u8g2, w - s - m - h - 1, y2, hid_text, hid);
    oled::draw_status_label(u8g2, w - f - 3, 0, wifi_text, wifi);
    oled::draw_status_label(u8g2, w - m - 3, y2, hdmi_text, hdmi);
}

void UIU8G2App::draw_ap_prompt() {
    if (auto* u8g2 = oled::page_handle(handle(), logger))
        oled::draw_prompt(u8g2, "Release the button to enter WIFI networking mode");
}

void UIU8G2App::draw_reset_prompt() {
    if (auto* u8g2 = oled::page_handle(handle(), logger))
        oled::draw_prompt(u8g2, "Release button to enter reset mode");
}

// The phase is kept in the object between frames, so the spinner moves one quarter per frame and
// needs four frames for a turn.
void UIU8G2App::draw_reset() {
    if (auto* u8g2 = oled::page_handle(handle(), logger))
        oled::draw_spinner_page(u8g2, "Reseting ", reset_phase);
}
