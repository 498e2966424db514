/*
 * Builds the Ethernet page and keeps it current from the shared status copy. Setup records the
 * page's widgets by position; from then on the poll sets the nav button's state from the address
 * flag, while the update writes the address itself and works just while the page has a shown view.
 * Each of the two has its own time gate.
 */
#include <mutex>
#include <shared_mutex>
#include <string>

#include "device_page_parts.h"
#include "icon_shapes.h"
#include "lvgl_main/i18n/i18n.h"
#include "lvgl_main/windows/common/drawn_icon.h"
#include "lvgl_main/windows/settings/lvgl_window_settings.h"
#include "lvgl_main/windows/settings/settings_page_scheme.h"

namespace {

using namespace icon_shapes;

// The front of an RJ45 socket: a frame with the latch opening below and eight contacts at the top.
bool socket_shape(int32_t x, int32_t y) {
    // The outer figure minus the inner one leaves walls 3 px thick. The inner latch part starts at
    // y 26, above the body's bottom wall, so it cuts through that wall: (20, 28) lies in both
    // figures and stays open.
    const bool outer = in_rect(x, y, 0, 0, 42, 30) || in_rect(x, y, 12, 29, 18, 9);
    const bool inner = in_rect(x, y, 3, 3, 36, 24) || in_rect(x, y, 15, 26, 12, 9);
    if (outer && !inner) return true;
    for (int32_t pin = 0; pin < 8; ++pin) {
        // Each contact is 2 px wide and 4 px from the next, from x 7 for the first to x 35 for the
        // last.
        if (in_rect(x, y, 7 + 4 * pin, 6, 2, 7)) return true;
    }
    return false;
}

const lv_image_dsc_t* eth_icon() {
    // Drawn on the first call and kept for good, because LVGL refers to an image descriptor
    // instead of copying it.
    static const DrawnIcon icon(42, 38, socket_shape);
    return icon.dsc();
}

}  // namespace

// The page has the address card only: the appliance has no Ethernet switch to offer.
bool LvglWindowSettings::eth_ui_init() {
    SettingsPageScheme scheme(*this);
    eth_nav = scheme.nav_button({eth_icon(), i18n_get_text("window.settings.eth.btnname"),
                                 lv_color_hex(0xFEAE00), lv_color_hex(0x342300)});
    lv_obj_t* page = scheme.page_container();
    const SettingsBackButton back = scheme.back_button(page);
    scheme.title(page, i18n_get_text("window.settings.eth.title"));
    lv_obj_t* row = scheme.card_row(page);
    const SettingsInfoCard ip = scheme.info_card(row, i18n_get_text("window.settings.eth.ip.subtitle"));

    lv_group_t* page_group = scheme.focus_group({back.button});
    // The order of this list matters: eth_sps_update finds the address label as widgets[3].
    scheme.enter(eth_nav, {page, page_group, {back.icon, back.focused, back.button, ip.value}});
    return true;
}

bool LvglWindowSettings::eth_sps_poll() {
    if (!second_passed(eth_poll_gate)) return false;
    page_map[eth_nav].state = status_flag(status_source, &BasicStatus::has_eth_ip) ? 1 : 0;
    return true;
}

bool LvglWindowSettings::eth_sps_update() {
    SettingsPageView* view = shown_view(eth_nav);
    // The view is checked first, so the gate is left alone while the page is hidden.
    if (!view || !second_passed(eth_update_gate)) return false;
    // The address is copied under the lock and shown after its release, which keeps LVGL work out
    // of the locked section. Without a status copy it stays empty and the label is cleared.
    std::string address;
    if (status_source) {
        std::shared_lock lock(status_source->lock);
        address = status_source->status.eth_ip;
    }
    lv_label_set_text(view->widgets[3], address.c_str());
    return true;
}
