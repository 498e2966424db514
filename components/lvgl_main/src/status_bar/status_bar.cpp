/*
 * Builds a bar with link icons on the left and the time and a stream dot on the right, then
 * refreshes it by polling. create() makes the widgets, and update() does nothing while bar is
 * null. Each refresh copies the guarded status and works on the copy. Link states also go into the
 * shared JSON document, even while the bar's parent is hidden; widget changes are skipped in that
 * case.
 */
#include "lvgl_main/status_bar/status_bar.h"

#include <mutex>

#include "lvgl_main/clock/time_text.h"
#include "lvgl_main/managers/input_manager.h"
#include "lvgl_main/pictures/builtin_pictures.h"
#include "lvgl_main/windows/common/unchanged_skipped.h"
#include "tools/kv_store.h"
#include "vormand_lvgl_fonts.h"

namespace {

constexpr int32_t icon_gap = 13;
constexpr int32_t dot_gap = 8;
// The left and right boxes share this width: what the icons and their gaps do not take goes to the
// right box.
constexpr int32_t bar_content_width = 280;

// Shared by every bar: the time format, read from the store at most once every three seconds (monotonic).
struct TimeFormatCache {
    // Forces the first read, since checked_s = 0 would look recent during the first seconds of the
    // clock.
    bool read = false;
    std::int64_t checked_s = 0;
    bool h24 = false;
};
TimeFormatCache time_format;

bool is_24h() {
    const std::int64_t now_s = LvglInputManager::instance().clock() / 1000;
    // Whole seconds are compared: a value read at second 10 still serves at second 12 (12 - 10 =
    // 2) and is read again at second 13.
    if (!time_format.read || now_s - time_format.checked_s > 2) {
        time_format.read = true;
        time_format.checked_s = now_s;
        // A missing key counts as "12h", and so does a stored text other than "24h".
        time_format.h24 = KVStore::instance().get_string("time_format").value_or("12h") == "24h";
    }
    return time_format.h24;
}

// Removing the styles drops the theme's padding, border and rounding, so the box's content area
// equals its set size.
lv_obj_t* plain_box(lv_obj_t* parent) {
    lv_obj_t* box = lv_obj_create(parent);
    lv_obj_remove_style_all(box);
    lv_obj_set_style_bg_color(box, lv_color_black(), 0);
    lv_obj_set_style_bg_opa(box, LV_OPA_COVER, 0);
    return box;
}

lv_obj_t* icon_on(lv_obj_t* parent, const lv_image_dsc_t* picture) {
    lv_obj_t* image = lv_image_create(parent);
    lv_image_set_src(image, picture);
    lv_obj_set_style_bg_color(image, lv_color_black(), 0);
    lv_obj_set_style_bg_opa(image, LV_OPA_COVER, 0);
    return image;
}

lv_obj_t* dot_on(lv_obj_t* parent, lv_color_t color) {
    lv_obj_t* dot = lv_obj_create(parent);
    lv_obj_set_size(dot, 8, 8);
    lv_obj_set_style_radius(dot, LV_RADIUS_CIRCLE, 0);
    lv_obj_set_style_bg_color(dot, color, 0);
    lv_obj_set_style_bg_opa(dot, LV_OPA_COVER, 0);
    lv_obj_set_style_border_width(dot, 0, 0);
    return dot;
}

// Holds the shared lock just for the copy, so callers read fields that belong to one moment
// without blocking writers.
BasicStatus copy_of(GuardedBasicStatus& source) {
    std::shared_lock lock(source.lock);
    return source.status;
}

}  // namespace

StatusBar::StatusBar(std::shared_ptr<ILogger> app_logger, GuardedBasicStatus* status,
                     GuardedJsonState* document, LocalClock clock)
    : logger(std::move(app_logger)),
      status_source(status),
      ui_state(document),
      local_clock(std::move(clock)) {}

StatusBar::~StatusBar() {
    lv_style_reset(&time_style);
}

bool StatusBar::create(lv_obj_t* parent) {
    policy = std::make_shared<LvStatusBarEventBubblePolicy>();
    bubbler = std::make_shared<LvEventBubbler>();
    bubbler->set_policy(policy);

    lv_style_init(&time_style);
    lv_style_set_text_font(&time_style, &vormand_font_24);
    lv_style_set_text_color(&time_style, lv_color_white());

    bar = plain_box(parent);
    lv_obj_set_size(bar, lv_pct(100), height);
    bubbler->add(bar);

    // The leading :: is needed because the members of the same names hide the picture functions
    // inside this class.
    const lv_image_dsc_t* icons[] = {::wifi_icon(), ::eth_icon(), ::hdmi_icon(), ::usb_icon()};
    // Four icons have three gaps between them. With icons 20 pixels wide, left_width would be 39 +
    // 80 = 119, leaving 280 - 119 = 161 for the right box.
    int32_t left_width = 3 * icon_gap;
    for (const lv_image_dsc_t* picture : icons) left_width += static_cast<int32_t>(picture->header.w);
    left = plain_box(bar);
    lv_obj_set_size(left, left_width, height);
    lv_obj_set_flex_flow(left, LV_FLEX_FLOW_ROW);
    lv_obj_set_flex_align(left, LV_FLEX_ALIGN_START, LV_FLEX_ALIGN_CENTER, LV_FLEX_ALIGN_CENTER);
    lv_obj_set_style_pad_row(left, icon_gap, 0);
    lv_obj_set_style_pad_column(left, icon_gap, 0);
    lv_obj_align(left, LV_ALIGN_LEFT_MID, 10, 0);
    bubbler->add(left);

    wifi_icon = icon_on(left, icons[0]);
    eth_icon = icon_on(left, icons[1]);
    hdmi_icon = icon_on(left, icons[2]);
    usb_icon = icon_on(left, icons[3]);
    for (lv_obj_t* icon : {wifi_icon, eth_icon, hdmi_icon, usb_icon}) bubbler->add(icon);

    right = plain_box(bar);
    lv_obj_set_size(right, bar_content_width - left_width, height);
    // The reversed flow puts later children further left, so the dots, created first, stand to the
    // right of the time.
    lv_obj_set_flex_flow(right, LV_FLEX_FLOW_ROW_REVERSE);
    lv_obj_set_flex_align(right, LV_FLEX_ALIGN_END, LV_FLEX_ALIGN_CENTER, LV_FLEX_ALIGN_CENTER);
    lv_obj_set_style_pad_row(right, dot_gap, 0);
    lv_obj_set_style_pad_column(right, dot_gap, 0);
    lv_obj_align(right, LV_ALIGN_RIGHT_MID, -6, 0);
    bubbler->add(right);

    red_dot = dot_on(right, lv_color_make(237, 34, 13));
    // The dots take turns: one is hidden whenever the other is shown, and a hidden child takes no
    // room in the flex row.
    lv_obj_add_flag(red_dot, LV_OBJ_FLAG_HIDDEN);
    bubbler->add(red_dot);
    green_dot = dot_on(right, lv_color_make(128, 213, 83));
    bubbler->add(green_dot);

    time_label = lv_label_create(right);
    lv_obj_set_style_bg_color(time_label, lv_color_black(), 0);
    lv_obj_set_style_bg_opa(time_label, LV_OPA_COVER, 0);
    // LVGL keeps a pointer to the style, not a copy, so time_style must stay valid while the label
    // uses it.
    lv_obj_add_style(time_label, &time_style, 0);
    lv_label_set_text(time_label, "");
    bubbler->add(time_label);
    return true;
}

void StatusBar::update() {
    if (bar == nullptr) return;
    refresh_links();
    refresh_time();
    refresh_stream_dot();
}

void StatusBar::reset() {
    active = false;
}

// Looks at the flag of the direct parent, not at the bar's own flag or at ancestors further up. It
// needs an existing bar, which update() checks before it refreshes anything.
bool StatusBar::hidden() const {
    return lv_obj_has_flag(lv_obj_get_parent(bar), LV_OBJ_FLAG_HIDDEN);
}

void StatusBar::refresh_links() {
    const BasicStatus status = copy_of(*status_source);
    // A status field without a value counts as a link that is down.
    const bool wifi = status.has_wlan_ip.value_or(false);
    const bool eth = status.has_eth_ip.value_or(false);
    const bool usb = status.usb_configured.value_or(false);
    // One icon stands for both HDMI inputs, so a signal on either shows it.
    const bool hdmi = status.hdmi_signal.value_or(false) || status.hdmi_signal2.value_or(false);
    {
        // The source lock was released inside copy_of(), so the two locks are never held together
        // here. The block ends before any widget is touched.
        std::unique_lock lock(ui_state->lock);
        auto& links = ui_state->state["status"];
        links["eth"] = eth;
        links["hid"] = usb;
        links["wifi"] = wifi;
        links["hdmi"] = hdmi;
    }
    // Comes after the document update, so readers of the document get current links even when
    // nothing is drawn.
    if (hidden()) return;
    set_shown(wifi_icon, wifi);
    set_shown(eth_icon, eth);
    set_shown(hdmi_icon, hdmi);
    set_shown(usb_icon, usb);
}

void StatusBar::refresh_time() {
    if (hidden()) return;
    std::string text = time_text(is_24h(), local_clock());
    // Setting a label's text makes LVGL lay it out and redraw it, so an unchanged time is dropped
    // here.
    if (text == shown_time_text) return;
    shown_time_text = std::move(text);
    lv_label_set_text(time_label, shown_time_text.c_str());
}

void StatusBar::refresh_stream_dot() {
    if (hidden()) return;
    const BasicStatus status = copy_of(*status_source);
    // The resolutions "0x0" and "--" mean no stream, whatever fps says.
    const bool streaming = status.fps != 0 && status.resolution != "0x0" && status.resolution != "--";
    set_shown(green_dot, streaming);
    set_shown(red_dot, !streaming);
}

void forget_status_bar_time_format() {
    // Resetting the cache clears its read mark, so the next refresh of a visible bar reads the
    // store at once instead of waiting for the old value to expire.
    time_format = {};
}
