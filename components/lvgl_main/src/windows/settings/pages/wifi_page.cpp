/*
 * Builds the Wi-Fi settings page and feeds the Wi-Fi state machine while that page is shown. One
 * pair of access point credentials is made at build time and goes into the page texts, the
 * password file and the state machine, so all three agree. Clicks post script requests, and the
 * update method passes the widgets and a snapshot of the network status to WifiState::run_once.
 * WifiPageState owns the styles and texts and detaches the state machine from the widgets when it
 * is destroyed.
 */
#include <unistd.h>

#include <cstdlib>
#include <memory>
#include <shared_mutex>
#include <string>
#include <tuple>
#include <utility>

#include "devices/ap_credentials.h"
#include "lvgl_main/i18n/i18n.h"
#include "lvgl_main/windows/common/drawn_icon.h"
#include "lvgl_main/windows/settings/lvgl_window_settings.h"
#include "lvgl_main/windows/settings/settings_page_scheme.h"
#include "lvgl_main/windows/settings/wifi/wifi_page_texts.h"
#include "lvgl_main/windows/settings/wifi/wifi_state.h"
#include "tools/fixed_path.h"
#include "tools/safe_write.h"
#include "vormand_lvgl_fonts.h"

namespace {

constexpr const char* station_config_file = "/etc/kvm/wifi.conf";
constexpr const char* ap_password_file = "/tmp/ap.pass";
constexpr int32_t qr_size = 96;
// The card row is 130 px high; the SSID and password lines stand 5 % of that below the line above.
constexpr int32_t line_gap = 130 * 5 / 100;

// The Wi-Fi fan: three arcs opening upwards over a dot, 56 x 40.
bool wifi_shape(int32_t x, int32_t y) {
    const int32_t dx = x - 28;
    const int32_t dy = y - 36;
    const int32_t r2 = dx * dx + dy * dy;
    // Tested before the fan's cut-off below, which would otherwise remove the dot's lower half.
    if (r2 <= 4 * 4) return true;
    // Keeps the quarter above the centre between the two diagonals: dx 10 with dy -9 is outside,
    // dx 9 with dy -9 is inside.
    if (dy > 0 || std::abs(dx) > -dy) return false;
    // The arcs span radii 9 to 14, 19 to 24 and 29 to 34; the largest one reaches up to y 2.
    for (int32_t inner : {9, 19, 29}) {
        if (r2 >= inner * inner && r2 <= (inner + 5) * (inner + 5)) return true;
    }
    return false;
}

// A circular arrow turning the other way round, with its head at the top left, 40 x 40.
bool wifi_reset_shape(int32_t x, int32_t y) {
    const int32_t dx = x - 20;
    const int32_t dy = y - 21;
    const int32_t r2 = dx * dx + dy * dy;
    // The upper left quarter of the ring is left open to make room for the head.
    const bool ring = r2 >= 11 * 11 && r2 <= 15 * 15 && !(dx < 0 && dy < 0);
    // A triangle with its tip at x 11, y 7. It grows by one pixel up and down per column, so at x
    // 20 its top would be y -2 and the image edge cuts it.
    const bool head = x >= 11 && x <= 20 && std::abs(y - 7) <= x - 11;
    return ring || head;
}

const lv_image_dsc_t* wifi_icon() {
    static const DrawnIcon icon(56, 40, wifi_shape);
    return icon.dsc();
}

const lv_image_dsc_t* wifi_reset_icon() {
    static const DrawnIcon icon(40, 40, wifi_reset_shape);
    return icon.dsc();
}

// Every use of the two file paths here passes through this call, so checking, writing and deleting
// refer to the same file.
std::string fixed(const char* path) {
    return tools::fixed_path(path);
}

}  // namespace

// The Wi-Fi page's own state: the access point's credentials and texts drawn at build, and the two card
// styles. The state machine lives as long as the process; a window that goes (in tests) takes its
// widgets away from it.
struct WifiPageState {
    std::string wifi_ap_ssid;
    std::string wifi_ap_password;
    WifiPageTexts texts;
    lv_style_t subtitle_style{};
    lv_style_t text_style{};
    // Identifies this window's widgets to the destructor; null until wifi_ui_init has built the
    // card.
    lv_obj_t* ip_card = nullptr;

    WifiPageState() {
        // LVGL keeps pointers to styles rather than copies, so these members must stay in place
        // while a label uses them. That is also why the struct cannot be copied.
        for (auto [style, font] :
             {std::pair{&subtitle_style, &vormand_font_22}, {&text_style, &vormand_font_18}}) {
            lv_style_init(style);
            lv_style_set_text_font(style, font);
            lv_style_set_text_color(style, lv_color_black());
        }
    }
    ~WifiPageState() {
        // The state machine may already hold another window's widgets; comparing the card keeps
        // those from being forgotten.
        if (ip_card != nullptr && WifiState::wifi_ui.ip_card == ip_card) WifiState::forget();
        lv_style_reset(&subtitle_style);
        lv_style_reset(&text_style);
    }
    WifiPageState(const WifiPageState&) = delete;
    WifiPageState& operator=(const WifiPageState&) = delete;

    // A set-up card: white, the card row's full size, a subtitle, a description, two lines under it and a
    // QR code on the right. Answers the card, the description, the two lines and the QR code.
    struct SetupCard {
        lv_obj_t* card;
        lv_obj_t* desc;
        lv_obj_t* first;
        lv_obj_t* second;
        lv_obj_t* qr;
    };
    SetupCard setup_card(SettingsPageScheme& scheme, lv_obj_t* row, const char* subtitle_key,
                         const char* desc_key, const std::string& first, const std::string& second,
                         const std::string& qr_text) {
        SetupCard made{};
        made.card = lv_obj_create(row);
        // Drops the theme's border and padding, so the percentages below are measured on the bare
        // card.
        lv_obj_remove_style_all(made.card);
        lv_obj_set_style_bg_color(made.card, lv_color_white(), 0);
        lv_obj_set_style_bg_opa(made.card, LV_OPA_COVER, 0);
        lv_obj_set_size(made.card, lv_pct(100), lv_pct(100));
        lv_obj_set_style_radius(made.card, 33, 0);
        lv_obj_remove_flag(made.card, LV_OBJ_FLAG_CLICKABLE);
        lv_obj_remove_flag(made.card, LV_OBJ_FLAG_SCROLLABLE);
        // The row scrolls sideways, so a card that gets the focus is brought into view.
        lv_obj_add_flag(made.card, LV_OBJ_FLAG_SCROLL_ON_FOCUS);
        scheme.window_bubbler().add(made.card);

        lv_obj_t* title = lv_label_create(made.card);
        lv_obj_add_style(title, &subtitle_style, 0);
        lv_label_set_text(title, i18n_get_text(subtitle_key));
        lv_obj_align(title, LV_ALIGN_TOP_LEFT, lv_pct(8), lv_pct(13));

        made.desc = lv_label_create(made.card);
        lv_obj_add_style(made.desc, &text_style, 0);
        lv_label_set_text(made.desc, i18n_get_text(desc_key));
        lv_obj_align(made.desc, LV_ALIGN_TOP_LEFT, lv_pct(8), lv_pct(40));

        // Each line is placed under the previous one: the first under the description, the second
        // under the first. lv_obj_align_to places once, so a later change of a text above does not
        // move the lines.
        lv_obj_t* above = made.desc;
        for (auto [line, text] : {std::pair{&made.first, &first}, {&made.second, &second}}) {
            *line = lv_label_create(made.card);
            lv_obj_add_style(*line, &text_style, 0);
            lv_label_set_text(*line, text->c_str());
            lv_obj_align_to(*line, above, LV_ALIGN_OUT_BOTTOM_LEFT, 0, line_gap);
            above = *line;
        }

        made.qr = lv_qrcode_create(made.card);
        // The size comes before the update, because the code is drawn into the buffer that the
        // size determines.
        lv_qrcode_set_size(made.qr, qr_size);
        lv_qrcode_update(made.qr, qr_text.data(), static_cast<uint32_t>(qr_text.size()));
        lv_obj_align(made.qr, LV_ALIGN_RIGHT_MID, lv_pct(-8), 0);
        return made;
    }

    // Replaces the password file for the web service: owner-only, and a link planted in /tmp is replaced,
    // never followed. A failure leaves the page as it is.
    void write_password_file() const {
        // Needs the password to be set already; wifi_ui_init fills it in before calling.
        const auto path = fixed(ap_password_file);
        ::unlink(path.c_str());
        const std::string content = wifi_ap_password + "\n";
        (void)tools::safe_write_atomic(path.c_str(), content.data(), content.size(), 0600);
    }

    static void on_nav_clicked(lv_event_t* e) {
        auto& window = *static_cast<LvglWindowSettings*>(lv_event_get_user_data(e));
        // The check is requested once the page has really opened, not when the window is being
        // left.
        if (SettingsPageScheme::open_page(window, lv_event_get_current_target_obj(e)))
            WifiState::post_script("check_previous_wifi");
    }

    // Registered after the scheme's own back handler, which stops the event while the window is
    // being left; page_exit is then not called.
    static void on_back_clicked(lv_event_t*) { WifiState::page_exit(); }

    // The state machine is not told: it sees the outcome in its next runs.
    static void on_reset_clicked(lv_event_t* e) {
        auto& window = *static_cast<LvglWindowSettings*>(lv_event_get_user_data(e));
        window.logger->get_logger()->debug("RESET WIFI");
        ::unlink(fixed(station_config_file).c_str());
        WifiState::post_script("reset");
    }

    // Returns a copy made under the shared lock, so the caller works without holding it. Without a
    // source, a default status is returned.
    static BasicStatus status_of(LvglWindowSettings& window) {
        if (window.status_source == nullptr) return {};
        std::shared_lock lock(window.status_source->lock);
        return window.status_source->status;
    }
};

bool LvglWindowSettings::wifi_ui_init() {
    // Created before any widget, because the set-up cards use its styles and texts.
    wifi_page = std::make_shared<WifiPageState>();
    WifiPageState& state = *wifi_page;
    std::tie(state.wifi_ap_ssid, state.wifi_ap_password) = wifi::make_ap_credentials();
    state.texts = WifiPageTexts::make(state.wifi_ap_ssid, state.wifi_ap_password);
    state.write_password_file();
    WifiState::set_ap_credentials(state.wifi_ap_ssid, state.wifi_ap_password);

    SettingsPageScheme scheme(*this);
    wifi_nav = scheme.nav_button({wifi_icon(), i18n_get_text("window.settings.wifi.btnname"),
                                  lv_color_hex(0x3274B5), lv_color_hex(0x0E2133)},
                                 WifiPageState::on_nav_clicked);
    lv_obj_t* page = scheme.page_container();
    const SettingsBackButton back = scheme.back_button(page);
    // Must follow back_button, whose handler has to run first.
    lv_obj_add_event_cb(back.button, WifiPageState::on_back_clicked, LV_EVENT_CLICKED, this);
    scheme.title(page, i18n_get_text("window.settings.wifi.title"));
    lv_obj_t* row = scheme.card_row(page);

    const SettingsInfoCard ip = scheme.info_card(row, i18n_get_text("window.settings.wifi.ip.subtitle"));
    // Remembered so that the destructor can tell whether the state machine still uses this page.
    state.ip_card = ip.card;
    const auto ap = state.setup_card(scheme, row, "window.settings.wifi.apcon.subtitle",
                                     "window.settings.wifi.apcon.desc", "SSID: " + state.wifi_ap_ssid,
                                     "PASS: " + state.wifi_ap_password, state.texts.ap_qr_text);
    const auto web = state.setup_card(scheme, row, "window.settings.wifi.webcon.subtitle",
                                      "window.settings.wifi.webcon.desc", state.texts.web_url_host,
                                      state.texts.web_url_path, state.texts.web_url);
    // No handler of its own: the state machine reads the switch on its next run.
    const SettingsSwitchCard toggle =
        scheme.switch_card(row, i18n_get_text("window.settings.wifi.switch.subtitle"), nullptr, nullptr);
    // An existing station configuration starts the switch as on. Setting the state directly sends
    // no change event.
    if (::access(fixed(station_config_file).c_str(), F_OK) == 0)
        lv_obj_add_state(toggle.sw, LV_STATE_CHECKED);
    const SettingsActionCard reset =
        scheme.action_card(row, wifi_reset_icon(), WifiPageState::on_reset_clicked, this);

    lv_group_t* page_group =
        scheme.focus_group({back.button, ip.card, ap.card, web.card, toggle.card, reset.card});
    // wifi_sps_update picks widgets by their position in this list, so the order is fixed.
    // Counting from 0, 3 is the address label, 4 the switch, 5 the access point card, 7 the
    // address card, 8 the switch card and 13 the web card.
    scheme.enter(wifi_nav, {page,
                            page_group,
                            {back.icon, back.focused, back.button, ip.value, toggle.sw, ap.card, reset.card,
                             ip.card, toggle.card, ap.desc, ap.first, ap.second, ap.qr, web.card}});
    return true;
}

bool LvglWindowSettings::wifi_sps_poll() {
    if (!second_passed(wifi_poll_gate)) return true;
    // An unknown address state counts as not connected.
    page_map[wifi_nav].state = WifiPageState::status_of(*this).has_wlan_ip.value_or(false) ? 1 : 0;
    return true;
}

bool LvglWindowSettings::wifi_sps_update() {
    SettingsPageView* view = shown_view(wifi_nav);
    if (view == nullptr) return false;
    if (!second_passed(wifi_update_gate)) return true;
    const auto& w = view->widgets;
    // One snapshot supplies both the flag and the address, so they belong together, and the lock
    // is released before the state machine runs.
    const BasicStatus status = WifiPageState::status_of(*this);
    WifiState::run_once({w[7], w[3], w[4], w[8], w[5], w[13]}, status.has_wlan_ip, status.wlan_ip);
    return true;
}
