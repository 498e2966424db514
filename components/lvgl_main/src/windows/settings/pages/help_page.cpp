/*
 * Builds the Help page, which shows the package version and build commit and offers a factory
 * reset behind a click countdown. The countdown lives in the window and is shared by two
 * callbacks: a click on the reset card shows it and counts it down, and the Back button restores
 * it and brings the icon back. The reset itself runs on the worker pool, so the UI thread does not
 * wait for it.
 */
#include <asio/post.hpp>
#include <cstdlib>
#include <string>
#include <string_view>

#include "build_info.h"
#include "devices/package_version.h"
#include "help_icon.h"
#include "lvgl_main/i18n/i18n.h"
#include "lvgl_main/windows/common/drawn_icon.h"
#include "lvgl_main/windows/settings/lvgl_window_settings.h"
#include "lvgl_main/windows/settings/settings_page_scheme.h"
#include "tools/worker_pool.h"
#include "vormand_lvgl_fonts.h"

namespace {

// The count that leaving by Back restores. With 3, three clicks show 3, 2 and 1, and the fourth
// one shows 0 and acts.
constexpr uint8_t reset_clicks = 3;

// A ring with a question mark in it.
bool help_shape(int32_t x, int32_t y) {
    const int32_t dx = x - 28;
    const int32_t dy = y - 28;
    const int32_t r2 = dx * dx + dy * dy;
    // Squared distances spare the square root: (28, 3) is 25 above the centre, and 625 lies
    // between 529 and 729, so it is on the ring.
    if (r2 >= 23 * 23 && r2 <= 27 * 27) return true;
    const int32_t hx = x - 28;
    const int32_t hy = y - 22;
    const int32_t h2 = hx * hx + hy * hy;
    // A smaller ring, 5 to 9 px around (28, 22), without its lower left quarter. (35, 25) is
    // drawn, while its mirror image (21, 25) is left out, which opens the hook on that side.
    const bool hook = h2 >= 5 * 5 && h2 <= 9 * 9 && (hy < 0 || hx > 0);
    const bool stem = std::abs(x - 28) <= 2 && y >= 29 && y <= 35;
    const bool dot = std::abs(x - 28) <= 2 && y >= 39 && y <= 43;
    return hook || stem || dot;
}

// A circular arrow: three quarters of a ring and a head at its open end.
bool reset_shape(int32_t x, int32_t y) {
    const int32_t dx = x - 20;
    const int32_t dy = y - 20;
    const int32_t r2 = dx * dx + dy * dy;
    const bool ring = r2 >= 12 * 12 && r2 <= 16 * 16 && !(dx > 0 && dy < 0);
    // A triangle pointing right, centred on the ring's upper edge at y 6. It is tallest at x 20,
    // where the ring breaks off, and narrows to the single pixel (28, 6).
    const bool head = x >= 20 && x <= 28 && std::abs(y - 6) <= 28 - x;
    return ring || head;
}

const lv_image_dsc_t* reset_icon() {
    static const DrawnIcon icon(40, 40, reset_shape);
    return icon.dsc();
}

// At most the first eight characters of the build's commit.
std::string short_commit(std::string_view commit) {
    // A shorter commit comes back whole, since substr limits the count to what is there.
    return std::string(commit.substr(0, 8));
}

}  // namespace

const lv_image_dsc_t* settings_help_icon() {
    // One descriptor serves every caller, so the image is drawn once, whichever page asks first.
    static const DrawnIcon icon(56, 56, help_shape);
    return icon.dsc();
}

bool LvglWindowSettings::help_ui_init() {
    SettingsPageScheme scheme(*this);
    help_nav = scheme.nav_button(
        {settings_help_icon(), i18n_get_text("window.settings.help.btnname"), std::nullopt, std::nullopt});
    lv_obj_t* page = scheme.page_container();
    const SettingsBackButton back = scheme.back_button(page);
    // An extra handler on the Back button that ends a half-finished countdown, so the next visit
    // starts with the icon and the full count.
    lv_obj_add_event_cb(back.button, on_help_back_clicked, LV_EVENT_CLICKED, this);
    scheme.title(page, i18n_get_text("window.settings.help.title"));
    lv_obj_t* row = scheme.card_row(page);

    lv_obj_t* version = scheme.card(row);
    lv_obj_remove_flag(version, LV_OBJ_FLAG_SCROLL_ON_FOCUS);
    lv_obj_t* subtitle = lv_label_create(version);
    lv_obj_add_style(subtitle, &title_style, 0);
    lv_label_set_text(subtitle, i18n_get_text("window.settings.help.version.subtitle"));
    lv_obj_align(subtitle, LV_ALIGN_TOP_LEFT, 26, 20);
    // A blank label that takes up the width of eight spaces beside the subtitle. The static setter
    // keeps the pointer without copying, which a string literal allows.
    lv_obj_t* widen = lv_label_create(version);
    lv_obj_add_style(widen, &title_style, 0);
    lv_label_set_text_static(widen, "        ");
    lv_obj_align_to(widen, subtitle, LV_ALIGN_OUT_RIGHT_MID, 0, 0);
    lv_obj_t* value = lv_label_create(version);
    lv_obj_add_style(value, &ip_style, 0);
    // The label copies the text, so a temporary string is enough here and for the commit below.
    lv_label_set_text(value, package_version().c_str());
    lv_obj_align(value, LV_ALIGN_BOTTOM_RIGHT, -26, -20);
    lv_obj_t* commit = lv_label_create(version);
    lv_obj_set_style_text_font(commit, &vormand_font_18, 0);
    lv_obj_set_style_text_color(commit, lv_color_hex(0x363636), 0);
    // A build from a tree marked "dirty" shows its commit struck through. The string_view makes
    // this a comparison of the characters and not of two pointers.
    if (std::string_view(build_info::tree) == "dirty") {
        lv_obj_set_style_text_decor(commit, LV_TEXT_DECOR_STRIKETHROUGH, 0);
    }
    lv_label_set_text(commit, short_commit(build_info::commit).c_str());
    lv_obj_align(commit, LV_ALIGN_BOTTOM_MID, 0, 0);

    const SettingsActionCard reset = scheme.action_card(row, reset_icon(), on_reset_clicked, this);
    lv_obj_t* countdown = lv_label_create(reset.card);
    lv_obj_add_style(countdown, &title_style, 0);
    lv_obj_center(countdown);
    // Hidden until the first click on the card swaps it with the icon.
    lv_obj_add_flag(countdown, LV_OBJ_FLAG_HIDDEN);
    lv_obj_set_user_data(countdown, &help_reset_countdown);

    lv_group_t* page_group = scheme.focus_group({back.button, reset.card});
    // Both click callbacks address the last two widgets by position: 3 is the reset icon, 4 the
    // countdown.
    scheme.enter(help_nav, {page, page_group, {back.icon, back.focused, back.button, reset.icon, countdown}});
    return true;
}

bool LvglWindowSettings::help_sps_update() {
    // Nothing on this page changes by itself, so the answer is just whether it is shown.
    return shown_view(help_nav) != nullptr;
}

// Four clicks in a row: the label counts 3, 2, 1, then 0 starts the factory reset, and every further
// click while it shows 0 starts it again.
void LvglWindowSettings::on_reset_clicked(lv_event_t* e) {
    auto* self = static_cast<LvglWindowSettings*>(lv_event_get_user_data(e));
    if (self->leave) return;
    // Relies on scheme.enter having recorded the page's view; front() of an empty list would be
    // undefined.
    const auto& widgets = self->page_map[self->help_nav].views.front().widgets;
    lv_obj_add_flag(widgets[3], LV_OBJ_FLAG_HIDDEN);
    lv_obj_remove_flag(widgets[4], LV_OBJ_FLAG_HIDDEN);
    // The label is written before the count goes down: with the count at 3 the click shows "3" and
    // leaves 2 for the next one.
    lv_label_set_text(widgets[4], std::to_string(self->help_reset_countdown).c_str());
    if (self->help_reset_countdown != 0) {
        --self->help_reset_countdown;
        return;
    }
    self->logger->get_logger()->debug("RESET!!!");
    // The job takes its own copies of the reset function and the logger and does not capture the
    // window, so it can outlast the window.
    asio::post(*worker_pool(), [reset = self->factory_reset, logger = self->logger] {
        if (auto done = reset(); !done) {
            logger->get_logger()->warn("[factory reset] refused: {}", done.error());
        }
    });
}

void LvglWindowSettings::on_help_back_clicked(lv_event_t* e) {
    auto* self = static_cast<LvglWindowSettings*>(lv_event_get_user_data(e));
    const auto& widgets = self->page_map[self->help_nav].views.front().widgets;
    lv_obj_add_flag(widgets[4], LV_OBJ_FLAG_HIDDEN);
    lv_obj_remove_flag(widgets[3], LV_OBJ_FLAG_HIDDEN);
    self->help_reset_countdown = reset_clicks;
}
