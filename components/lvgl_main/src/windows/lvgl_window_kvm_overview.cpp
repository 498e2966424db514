/*
 * Shows device status on one screen: text lines on the left and, on the right, one of four gauges
 * at a time. create() builds everything hidden, resume() shows it and binds input, and tick() lets
 * overlays go first before refreshing about once a second. refresh() picks the visible gauge,
 * copies the shared status under its lock and passes the copy to the tile and line updates. A long
 * press sets a flag, which tick() reports as leave once no overlay is due.
 */
#include "lvgl_main/windows/lvgl_window_kvm_overview.h"

#include <mutex>
#include <shared_mutex>

#include "lvgl_main/managers/input_manager.h"
#include "lvgl_main/windows/common/builtin_icons.h"
#include "lvgl_main/windows/common/gauge_tile.h"
#include "lvgl_main/windows/common/unchanged_skipped.h"
#include "lvgl_main/windows/common/window_input.h"
#include "lvgl_main/windows/common/window_pictures.h"
#include "lvgl_main/windows/kvm_overview_values.h"
#include "tools/host.h"

namespace {

// Each tile stays for this many refreshes.
constexpr int32_t refreshes_per_tile = 3;
constexpr auto refresh_period = std::chrono::seconds(1);

bool hidden(lv_obj_t* obj) {
    return lv_obj_has_flag(obj, LV_OBJ_FLAG_HIDDEN);
}

void draw(lv_obj_t* tile, const GaugeValue& value) {
    // Hidden tiles are skipped, so refresh() must set visibility before drawing; a tile coming
    // into view then gets current values in the same pass.
    if (hidden(tile)) return;
    set_gauge(tile, value.percent, value.text, value.colour);
}

}  // namespace

// Fills in the mDNS device, host name and clock where the caller gave none, so later code uses
// them without a check. The status bar and status source may stay null and are tested at each use.
LvglWindowKvmOverview::LvglWindowKvmOverview(InitReso& init) : reso(init) {
    if (!reso.mdns) reso.mdns = &MDNS::dev();
    if (!reso.mdns_name) reso.mdns_name = [] { return mdns_hostname(); };
    if (!reso.clock) reso.clock = tools::steady_clock();
}

LvglWindowKvmOverview::~LvglWindowKvmOverview() {
    // The widgets must go before the style their labels point to.
    destroy();
    lv_style_reset(&text_style_small);
}

void LvglWindowKvmOverview::create() {
    policy = std::make_shared<LvEventBubblePolicy>();
    bubbler = std::make_shared<LvEventBubbler>();
    bubbler->set_policy(policy);
    init_small_text_style(&text_style_small);

    root = create_window_screen(lv_screen_active());
    lv_obj_add_flag(root, LV_OBJ_FLAG_HIDDEN);
    for (const auto& overlay : reso.overlays) overlay->init(root);

    content = create_window_screen(root);
    // Both root and content start hidden, so resume() has to reveal both.
    lv_obj_add_flag(content, LV_OBJ_FLAG_HIDDEN);
    lv_obj_add_event_cb(content, on_long_press, LV_EVENT_LONG_PRESSED, this);
    if (reso.status_bar) reso.status_bar->create(content);
    group = lv_group_create();

    tile_area = create_black_panel(content, 320, 138);
    lv_obj_align(tile_area, LV_ALIGN_BOTTOM_MID, 0, 0);
    bubbler->add(tile_area);
    lv_group_add_obj(group, tile_area);

    text_panel = lv_obj_create(tile_area);
    lv_obj_remove_style_all(text_panel);
    lv_obj_set_size(text_panel, 197, 126);
    lv_obj_set_style_bg_color(text_panel, lv_color_make(54, 54, 54), 0);
    lv_obj_set_style_bg_opa(text_panel, LV_OPA_COVER, 0);
    lv_obj_set_style_radius(text_panel, 33, 0);
    lv_obj_align(text_panel, LV_ALIGN_BOTTOM_LEFT, 0, 0);
    bubbler->add(text_panel);
    lv_group_add_obj(group, text_panel);

    auto tile = [this](const char* title, const lv_image_dsc_t* icon) {
        lv_obj_t* made = create_gauge_tile(tile_area, {105, title, icon, &text_style_small}, *bubbler);
        // All four tiles sit in the same corner, which is why refresh() leaves just one of them
        // visible.
        lv_obj_align(made, LV_ALIGN_BOTTOM_RIGHT, 0, 0);
        return made;
    };
    cpu_tile = tile("CPU %", nullptr);
    tx_tile = tile("Mbps", upload_icon());
    rx_tile = tile("Mbps", download_icon());
    bitrate_tile = tile("Kpbs", play_icon());

    lv_obj_t* column = lv_obj_create(text_panel);
    lv_obj_remove_style_all(column);
    lv_obj_set_size(column, lv_pct(80), 94);
    lv_obj_set_style_bg_color(column, lv_color_make(54, 54, 54), 0);
    lv_obj_set_style_bg_opa(column, LV_OPA_COVER, 0);
    lv_obj_align(column, LV_ALIGN_LEFT_MID, 20, 0);
    lv_obj_set_style_pad_row(column, 8, 0);
    lv_obj_set_style_pad_column(column, 8, 0);
    lv_obj_set_flex_flow(column, LV_FLEX_FLOW_COLUMN);
    lv_obj_set_flex_align(column, LV_FLEX_ALIGN_START, LV_FLEX_ALIGN_START, LV_FLEX_ALIGN_START);
    lv_obj_remove_flag(column, LV_OBJ_FLAG_SCROLLABLE);
    bubbler->add(column);
    auto line = [this, column](const char* text) {
        lv_obj_t* label = lv_label_create(column);
        lv_obj_add_style(label, &text_style_small, 0);
        lv_label_set_text(label, text);
        bubbler->add(label);
        return label;
    };
    // Three labels share the address line, and update_lines() shows one of them. These texts stand
    // until the first refresh.
    eth_ip_label = line("E IP: --");
    wlan_ip_label = line("W IP: --");
    no_ip_label = line("IP: --");
    mdns_label = line("mDNS:");
    res_label = line("RES:");
    fps_label = line("FPS:");

    lv_group_focus_obj(tile_area);
}

// Serves both resume() and the return from an overlay, so input comes back with the focus on the
// tile area each time.
void LvglWindowKvmOverview::bind_group() {
    bind_encoder_and_keypad(group);
    lv_group_focus_obj(tile_area);
}

void LvglWindowKvmOverview::resume(const WindowPrevStatus&) {
    set_shown(content, true);
    set_shown(root, true);
    bind_group();
    leave = false;
}

bool LvglWindowKvmOverview::overlay_due() {
    const std::int64_t last_input = LvglInputManager::instance().last_input_ms();
    // Polling stops at the first overlay that is due, so at most one is updated per tick, and list
    // order sets the precedence.
    for (const auto& overlay : reso.overlays) {
        if (overlay->poll(last_input)) {
            set_shown(content, false);
            overlay->update();
            return true;
        }
    }
    return false;
}

WindowStatus LvglWindowKvmOverview::tick() {
    if (overlay_due()) return {WindowStatus::stay, ""};
    // Content is hidden here after an overlay has given way, so the window shows itself again and
    // takes the input back.
    if (hidden(content)) {
        set_shown(content, true);
        bind_group();
    }
    LvglInputManager::instance().reset_idle(true);
    if (reso.status_bar) reso.status_bar->update();
    // refresh() can step the index to 4. Wrapping it here brings it back into 0 to 3 before the
    // next refresh uses it.
    if (tile_index > 3) tile_index = 0;
    const auto now = reso.clock();
    // An empty last_refresh makes the first tick refresh at once. Each later period counts from
    // the previous refresh, so lost time is not made up.
    if (!last_refresh || now - *last_refresh >= refresh_period) {
        last_refresh = now;
        refresh();
    }
    if (leave) {
        // Cleared on reporting, so one long press leaves once.
        leave = false;
        return {WindowStatus::leave, ""};
    }
    return {WindowStatus::stay, ""};
}

void LvglWindowKvmOverview::refresh() {
    // This order is the order of rotation, and it differs from the order of creation.
    lv_obj_t* const tiles[] = {cpu_tile, rx_tile, tx_tile, bitrate_tile};
    for (int32_t i = 0; i < 4; ++i) set_shown(tiles[i], i == tile_index);
    // The step comes after visibility is set, so it takes effect on the next refresh. Counting
    // from zero, refreshes 1 to 3 show tile 0 and the fourth shows tile 1, about three seconds per
    // tile.
    if (++tile_refreshes >= refreshes_per_tile) {
        tile_refreshes = 0;
        ++tile_index;
    }

    BasicStatus status;
    if (reso.status_source) {
        // The copy keeps the lock short and gives tiles and lines one consistent set of values.
        // Without a source, the default status is drawn.
        std::shared_lock lock(reso.status_source->lock);
        status = reso.status_source->status;
    }
    update_tiles(status);
    update_lines(status);
}

void LvglWindowKvmOverview::update_tiles(const BasicStatus& status) {
    draw(cpu_tile, cpu_gauge(status.cpu_load));
    draw(tx_tile, rate_gauge(status.tx_rate, lv_color_make(128, 213, 83)));
    draw(rx_tile, rate_gauge(status.rx_rate, lv_color_make(255, 217, 50)));
    draw(bitrate_tile, bitrate_gauge(status.bitrate));
}

void LvglWindowKvmOverview::update_lines(const BasicStatus& status) {
    const bool mdns_enabled = reso.mdns->is_enabled();
    // The host name is looked up only while mDNS is enabled, as the line shows dashes otherwise.
    const OverviewLines lines = overview_lines(status, mdns_enabled, mdns_enabled ? reso.mdns_name() : "");
    using Address = OverviewLines::Address;
    set_shown(eth_ip_label, lines.shown == Address::eth);
    set_shown(wlan_ip_label, lines.shown == Address::wlan);
    set_shown(no_ip_label, lines.shown == Address::none);
    // Only these two labels need new text, because no_ip_label keeps the one from create().
    if (lines.shown == Address::eth) set_label_text(eth_ip_label, lines.address.c_str());
    if (lines.shown == Address::wlan) set_label_text(wlan_ip_label, lines.address.c_str());
    set_label_text(mdns_label, lines.mdns.c_str());
    set_label_text(res_label, lines.resolution.c_str());
    set_label_text(fps_label, lines.fps.c_str());
}

void LvglWindowKvmOverview::pause() {
    if (root) set_shown(root, false);
    // Takes this window's group off the input devices, so that they do not act on hidden widgets.
    bind_encoder_and_keypad(nullptr);
    leave = false;
}

void LvglWindowKvmOverview::destroy() {
    if (!root) return;
    lv_obj_delete(root);
    root = nullptr;
    // The status bar was created inside content, which has just been deleted along with root, so
    // it is reset here.
    if (reso.status_bar) reso.status_bar->reset();
    // Deleted after the widgets, which leave the group as LVGL deletes them.
    if (group) lv_group_delete(group);
    group = nullptr;
}

WindowPreview LvglWindowKvmOverview::preview() {
    return WindowPictures::of(picture_set, *reso.logger).preview();
}

std::vector<WindowPreview> LvglWindowKvmOverview::anims() {
    return WindowPictures::of(picture_set, *reso.logger).anims();
}

void LvglWindowKvmOverview::on_long_press(lv_event_t* e) {
    static_cast<LvglWindowKvmOverview*>(lv_event_get_user_data(e))->leave = true;
}
