/*
 * Shows three host readings as gauges on one panel and as a line chart on another, side by side in
 * a row that scrolls sideways. create() registers two data handlers and builds the widgets hidden,
 * and resume() shows them and binds input. tick() lets overlays go first, then at intervals calls
 * refresh(), which feeds gauges and chart from the UDP handler's last payload. Focus and scroll
 * position follow each other: focusing a panel scrolls it into view, and the end of a scroll
 * focuses the panel it reached.
 */
#include "lvgl_main/windows/lvgl_window_host_info.h"

#include "hostinfo/hi_hub.h"
#include "lvgl_main/managers/input_manager.h"
#include "lvgl_main/windows/common/gauge_tile.h"
#include "lvgl_main/windows/common/group_owner.h"
#include "lvgl_main/windows/common/row_scrolling.h"
#include "lvgl_main/windows/common/window_input.h"
#include "lvgl_main/windows/common/window_pictures.h"
#include "lvgl_main/windows/host_info_values.h"

namespace {

constexpr auto refresh_period = std::chrono::milliseconds(999);
// A panel more visible than this after a scroll may take the focus.
constexpr int32_t candidate_percent = 19;

lv_color_t panel_grey() {
    return lv_color_make(54, 54, 54);
}

// One payload key, its tile and series, and its colours.
struct LoadRow {
    const char* key;
    lv_color_t normal;
    // Used from a reading of 66 upwards.
    lv_color_t high;
    // Chooses frequency_text() over load_text() for the tile's text.
    bool frequency;
};

// The row order must match the tile and series arrays in create() and refresh(), which share its
// index.
const LoadRow load_rows[] = {
    {"cpu_usage", lv_color_make(239, 189, 65), lv_color_make(235, 97, 42), false},
    {"gpu_usage", lv_color_make(128, 213, 83), lv_color_make(84, 175, 50), true},
    {"mem_usage", lv_color_make(114, 190, 250), lv_color_make(50, 116, 181), false},
};

}  // namespace

// A clock handed in through reso replaces the steady one and so paces the refreshes.
LvglWindowHostInfo::LvglWindowHostInfo(InitReso& reso)
    : logger(reso.logger),
      status_bar(reso.status_bar),
      overlays(reso.overlays),
      clock(reso.clock ? reso.clock : tools::steady_clock()) {}

LvglWindowHostInfo::~LvglWindowHostInfo() {
    // The labels point to the style, so they must be gone before it is reset.
    destroy();
    lv_style_reset(&text_style_small);
}

void LvglWindowHostInfo::create() {
    serial_handler = std::make_shared<HISerialProtocolHandler>();
    udp_handler = std::make_shared<HIUDPProtocolHandler>();
    // A handler that the hub refuses leaves the window without its data.
    (void)HIHub::instance().add_handler(serial_handler);
    (void)HIHub::instance().add_handler(udp_handler);

    policy = std::make_shared<LvHostInfoEventBubblePolicy>();
    bubbler = std::make_shared<LvEventBubbler>();
    bubbler->set_policy(policy);
    // LVGL keeps a pointer to a style rather than a copy, so this one belongs to the window and is
    // set up before the labels that use it.
    init_small_text_style(&text_style_small);

    root = create_window_screen(lv_screen_active());
    lv_obj_add_flag(root, LV_OBJ_FLAG_HIDDEN);
    lv_obj_add_event_cb(root, on_long_press, LV_EVENT_LONG_PRESSED, this);
    // Overlays get root, not content, so tick() can hide content while one of them is shown.
    for (const auto& overlay : overlays) overlay->init(root);

    content = create_window_screen(root);
    bubbler->add(content);
    if (status_bar) status_bar->create(content);

    panel_row = create_black_panel(content, lv_pct(100), 126);
    lv_obj_set_style_radius(panel_row, 33, 0);
    lv_obj_set_style_pad_row(panel_row, 20, 0);
    lv_obj_set_style_pad_column(panel_row, 20, 0);
    lv_obj_set_flex_flow(panel_row, LV_FLEX_FLOW_ROW);
    lv_obj_set_flex_align(panel_row, LV_FLEX_ALIGN_START, LV_FLEX_ALIGN_CENTER, LV_FLEX_ALIGN_CENTER);
    lv_obj_align(panel_row, LV_ALIGN_BOTTOM_MID, 0, 0);
    lv_obj_set_scroll_dir(panel_row, LV_DIR_HOR);
    // Each panel is as wide as the row, so snapping to the centre makes a swipe settle on one
    // panel.
    lv_obj_set_scroll_snap_x(panel_row, LV_SCROLL_SNAP_CENTER);
    bubbler->add(panel_row);
    // LVGL computes layouts lazily. Without this call the coordinates read next might not be
    // final, and on_edge() relies on them later.
    lv_obj_update_layout(panel_row);
    lv_obj_get_coords(panel_row, &row_area);
    lv_obj_add_event_cb(panel_row, on_scroll_end, LV_EVENT_SCROLL_END, this);

    gauge_panel = create_black_panel(panel_row, lv_pct(100), lv_pct(100));
    lv_obj_set_style_radius(gauge_panel, 33, 0);
    lv_obj_set_style_pad_row(gauge_panel, 13, 0);
    lv_obj_set_style_pad_column(gauge_panel, 13, 0);
    lv_obj_set_flex_flow(gauge_panel, LV_FLEX_FLOW_ROW);
    lv_obj_set_flex_align(gauge_panel, LV_FLEX_ALIGN_START, LV_FLEX_ALIGN_CENTER, LV_FLEX_ALIGN_CENTER);
    lv_obj_set_user_data(gauge_panel, this);
    bubbler->add(gauge_panel);

    chart_panel = create_black_panel(panel_row, lv_pct(100), lv_pct(100));
    lv_obj_set_style_bg_color(chart_panel, panel_grey(), 0);
    lv_obj_set_style_radius(chart_panel, 33, 0);
    lv_obj_set_user_data(chart_panel, this);
    bubbler->add(chart_panel);

    // The group carries this window, because LVGL's focus and edge callbacks receive only the
    // group.
    group = create_owned_group(this);
    lv_group_add_obj(group, gauge_panel);
    lv_group_add_obj(group, chart_panel);
    // Focused before on_focus() is installed, so this first focus neither scrolls the row nor sets
    // current_panel.
    lv_group_focus_obj(gauge_panel);
    lv_group_set_focus_cb(group, on_focus);
    // Without wrapping, moving past the first or last panel leaves the focus in place, and LVGL
    // calls the edge callback instead.
    lv_group_set_wrap(group, false);
    lv_group_set_edge_cb(group, on_edge);

    cpu_tile = create_gauge_tile(gauge_panel, {98, "CPU", nullptr, &text_style_small}, *bubbler);
    freq_tile = create_gauge_tile(gauge_panel, {98, "Freq", nullptr, &text_style_small}, *bubbler);
    mem_tile = create_gauge_tile(gauge_panel, {98, "MEM", nullptr, &text_style_small}, *bubbler);

    chart = lv_chart_create(chart_panel);
    lv_obj_set_size(chart, lv_pct(92), lv_pct(80));
    lv_obj_set_style_bg_color(chart, panel_grey(), 0);
    lv_obj_set_style_bg_opa(chart, LV_OPA_COVER, 0);
    lv_obj_set_style_border_width(chart, 0, 0);
    lv_obj_center(chart);
    lv_chart_set_type(chart, LV_CHART_TYPE_LINE);
    lv_chart_set_div_line_count(chart, 0, 0);
    bubbler->add(chart);
    cpu_series = lv_chart_add_series(chart, load_rows[0].normal, LV_CHART_AXIS_PRIMARY_Y);
    freq_series = lv_chart_add_series(chart, load_rows[1].normal, LV_CHART_AXIS_PRIMARY_Y);
    mem_series = lv_chart_add_series(chart, load_rows[2].normal, LV_CHART_AXIS_PRIMARY_Y);

    lv_obj_t* legend = lv_obj_create(chart_panel);
    lv_obj_remove_style_all(legend);
    lv_obj_set_size(legend, 40, 54);
    lv_obj_set_style_bg_opa(legend, LV_OPA_TRANSP, 0);
    lv_obj_set_style_pad_all(legend, 0, 0);
    lv_obj_set_flex_flow(legend, LV_FLEX_FLOW_COLUMN);
    lv_obj_set_flex_align(legend, LV_FLEX_ALIGN_START, LV_FLEX_ALIGN_CENTER, LV_FLEX_ALIGN_CENTER);
    lv_obj_align_to(legend, chart, LV_ALIGN_TOP_RIGHT, lv_pct(4), lv_pct(-12));
    // Index -1 means the last child, which LVGL draws on top, so the legend lies over the chart.
    lv_obj_move_to_index(legend, -1);
    bubbler->add(legend);
    const struct {
        const char* text;
        lv_color_t colour;
    } entries[] = {{"CPU", lv_color_make(239, 189, 65)},
                   {"Freq", lv_color_make(128, 213, 83)},
                   {"MEM", lv_color_make(114, 191, 250)}};
    for (const auto& entry : entries) {
        lv_obj_t* label = lv_label_create(legend);
        lv_obj_add_style(label, &text_style_small, 0);
        lv_obj_set_style_text_color(label, entry.colour, 0);
        // The label keeps the pointer instead of copying the text, which works because string
        // literals outlive it.
        lv_label_set_text_static(label, entry.text);
        bubbler->add(label);
    }

    lv_obj_t* const tiles[] = {cpu_tile, freq_tile, mem_tile};
    // The tiles read zero until a payload brings a value for their key.
    for (std::size_t i = 0; i < std::size(load_rows); ++i)
        set_gauge(tiles[i], 0, load_text(0), load_rows[i].normal);
}

void LvglWindowHostInfo::resume(const WindowPrevStatus&) {
    lv_obj_remove_flag(root, LV_OBJ_FLAG_HIDDEN);
    bind_encoder_and_keypad(group);
    // Drops a long press left from the previous showing, which would otherwise close the window
    // again.
    leave = false;
}

WindowStatus LvglWindowHostInfo::tick() {
    const std::int64_t last_input = LvglInputManager::instance().last_input_ms();
    // The first overlay that is due takes the whole tick: the status bar and the refresh wait
    // until it gives way.
    for (const auto& overlay : overlays) {
        if (overlay->poll(last_input)) {
            lv_obj_add_flag(content, LV_OBJ_FLAG_HIDDEN);
            overlay->update();
            return {WindowStatus::stay, ""};
        }
    }
    // The overlay bound both devices to its own group, so both come back here, as in resume.
    if (lv_obj_has_flag(content, LV_OBJ_FLAG_HIDDEN)) {
        lv_obj_remove_flag(content, LV_OBJ_FLAG_HIDDEN);
        bind_encoder_and_keypad(group);
    }
    LvglInputManager::instance().reset_idle(true);
    if (status_bar) status_bar->update();
    const auto now = clock();
    // The first tick refreshes at once, as last_update is still empty. Later ones wait until more
    // than the period has passed.
    if (last_update && now - *last_update <= refresh_period) return {WindowStatus::stay, ""};
    last_update = now;
    refresh();
    return {leave ? WindowStatus::leave : WindowStatus::stay, ""};
}

void LvglWindowHostInfo::refresh() {
    udp_payload = udp_handler->last_frame().payload;
    // A payload that does not parse leaves the previous JSON in place, so the gauges keep their
    // last values and the chart repeats them.
    if (auto parsed = parse_payload(udp_payload)) payload_json = std::move(*parsed);
    lv_obj_t* const tiles[] = {cpu_tile, freq_tile, mem_tile};
    lv_chart_series_t* const series[] = {cpu_series, freq_series, mem_series};
    for (std::size_t i = 0; i < std::size(load_rows); ++i) {
        const LoadRow& row = load_rows[i];
        const auto value = payload_value(payload_json, row.key);
        // A missing key leaves this tile and series as they were, while the other rows still
        // advance.
        if (!value) continue;
        // The payload counts in hundredths: 4250 becomes 42.5 and takes the normal colour, while
        // 6600 becomes 66 and already takes the high one.
        const float x = static_cast<float>(*value) / 100;
        set_gauge(tiles[i], x, row.frequency ? frequency_text(x) : load_text(x),
                  x < 66 ? row.normal : row.high);
        lv_chart_set_next_value(chart, series[i], chart_point(x));
    }
}

void LvglWindowHostInfo::pause() {
    if (root) lv_obj_add_flag(root, LV_OBJ_FLAG_HIDDEN);
}

void LvglWindowHostInfo::destroy() {
    // A null root marks a window that is not built, so the destructor can call this again after an
    // explicit destroy().
    if (!root) return;
    lv_obj_delete(root);
    root = nullptr;
    // A focus move may still be queued with this window as its argument. Cancelling after the
    // delete also catches one queued while the widgets went away.
    lv_async_call_cancel(focus_after_scroll, this);
    // The group goes after the widgets, because LVGL takes each widget out of its group when
    // deleting it.
    delete_owned_group(group);
    group = nullptr;
}

const char* LvglWindowHostInfo::picture_set() const {
    // The null test keeps two unset pointers from counting as a match. Until a panel has been
    // focused through on_focus(), the gauge pictures are used.
    return current_panel != nullptr && current_panel == chart_panel ? "hostinfo_p2_c1" : "hostinfo_p2_c0";
}

WindowPreview LvglWindowHostInfo::preview() {
    return WindowPictures::of(picture_set(), *logger).preview();
}

std::vector<WindowPreview> LvglWindowHostInfo::anims() {
    return WindowPictures::of(picture_set(), *logger).anims();
}

// Runs inside LVGL's event dispatch, so it only raises a flag and leaves the closing to whoever
// reads the status from tick().
void LvglWindowHostInfo::on_long_press(lv_event_t* e) {
    static_cast<LvglWindowHostInfo*>(lv_event_get_user_data(e))->leave = true;
}

void LvglWindowHostInfo::on_focus(lv_group_t* g) {
    auto* self = group_owner<LvglWindowHostInfo>(g);
    lv_obj_t* focused = lv_group_get_focused(g);
    if (!self || !focused) return;
    self->current_panel = focused;
    // The scroll ends in on_scroll_end(), which leads back to focus_after_scroll() with the same
    // panel in view.
    lv_obj_scroll_to_view(focused, LV_ANIM_ON);
}

// As in the window list: the end of a replaced scroll animation arrives inside LVGL's start of the new one,
// where the focus's scroll would delete the animation being started, so the focus moves at the next timer
// run.
void LvglWindowHostInfo::on_scroll_end(lv_event_t* e) {
    void* self = lv_event_get_user_data(e);
    // Drops a call still waiting, so several scroll ends before the next timer run cause a single
    // focus move.
    lv_async_call_cancel(focus_after_scroll, self);
    lv_async_call(focus_after_scroll, self);
}

void LvglWindowHostInfo::focus_after_scroll(void* window) {
    auto* self = static_cast<LvglWindowHostInfo*>(window);
    const int32_t x = lv_obj_get_scroll_x(self->panel_row);
    // An unchanged position stops here. This ends the circle in which a focus scrolls the row and
    // the end of that scroll sets the focus.
    if (x == self->last_scroll_x) return;
    const bool right = x > self->last_scroll_x;
    self->last_scroll_x = x;
    lv_area_t area;
    lv_obj_get_coords(self->panel_row, &area);
    std::vector<lv_obj_t*> candidates;
    for (lv_obj_t* panel : {self->gauge_panel, self->chart_panel}) {
        if (visible_percent(panel, area) > candidate_percent) candidates.push_back(panel);
    }
    lv_obj_t* chosen = nullptr;
    // With both panels above the threshold the direction decides, not the larger share: at 70 and
    // 30 percent, a scroll to the right still picks the chart.
    if (candidates.size() == 2) {
        chosen = right ? candidates[1] : candidates[0];
    } else if (candidates.size() == 1) {
        chosen = candidates[0];
    }
    // With no panel visible enough, the focus stays where it was.
    if (!chosen) return;
    lv_group_focus_obj(chosen);
    self->current_panel = chosen;
}

void LvglWindowHostInfo::on_edge(lv_group_t* g, bool forward) {
    auto* self = group_owner<LvglWindowHostInfo>(g);
    // Passes the row's area as recorded in create(), not its present coordinates.
    if (self) start_edge_bounce(self->panel_row, self->row_area, forward, &self->bouncing);
}
