/*
 * Shows a full-screen flip clock over a window once input has been idle long enough. init builds
 * the hidden LVGL objects under the parent, poll decides whether the clock is due and hides it
 * when it is not, and update reveals it and refreshes the digits. While visible, the overlay owns
 * the encoder and key through its own group; hide takes that group away again. stop drops the
 * object pointers, after which poll, hide and update leave the screen alone.
 */
#include "lvgl_main/clock/clock_widget.h"

#include "idle_mode.h"
#include "lvgl_main/clock/time_text.h"
#include "lvgl_main/pictures/builtin_pictures.h"
#include "tools/location_prefix.h"
#include "vormand_lvgl_fonts.h"

namespace {

// Builds one card with a centred label and returns the box; the label comes back through the out
// parameter so that update can change its text.
lv_obj_t* digit_box(lv_obj_t* parent, lv_align_t align, const lv_style_t* style, lv_obj_t** label) {
    lv_obj_t* box = lv_obj_create(parent);
    lv_obj_set_size(box, 151, 136);
    lv_obj_set_style_bg_opa(box, LV_OPA_TRANSP, 0);
    lv_obj_set_style_border_width(box, 0, 0);
    lv_obj_set_style_radius(box, 28, 0);
    lv_obj_set_style_pad_all(box, 0, 0);
    // LVGL objects are clickable by default, and a clickable box would take touches meant for the
    // catcher behind it.
    lv_obj_remove_flag(box, LV_OBJ_FLAG_CLICKABLE);
    lv_obj_align(box, align, 0, 0);
    *label = lv_label_create(box);
    lv_obj_add_style(*label, style, 0);
    lv_obj_center(*label);
    // The split of a flip clock's card, across the digits.
    lv_obj_t* split = lv_obj_create(box);
    lv_obj_remove_style_all(split);
    lv_obj_set_size(split, lv_pct(100), 4);
    lv_obj_set_style_bg_color(split, lv_color_black(), 0);
    lv_obj_set_style_bg_opa(split, LV_OPA_COVER, 0);
    lv_obj_center(split);
    return box;
}

}  // namespace

// An empty clock_time falls back to the global local_time; the leading :: is needed because the
// member has the same name.
ClockWidget::ClockWidget(std::shared_ptr<ILogger> app_logger, LocalTime clock_time)
    : logger(std::move(app_logger)),
      local_time(clock_time ? std::move(clock_time) : LocalTime(::local_time)) {}

ClockWidget::~ClockWidget() {
    stop();
    lv_style_reset(&digit_style);
}

// Returns false without creating anything when parent is null. On success the overlay exists but
// stays hidden until the first update.
bool ClockWidget::init(lv_obj_t* parent) {
    if (parent == nullptr) {
        if (logger) logger->get_logger()->error("{} window == nullptr", function_prefix());
        return false;
    }
    // LVGL labels keep a pointer to an added style, not a copy, so the style is a member that
    // outlives this call.
    lv_style_init(&digit_style);
    lv_style_set_text_color(&digit_style, lv_color_white());
    lv_style_set_text_font(&digit_style, &vormand_font_79);

    overlay = lv_obj_create(parent);
    lv_obj_set_size(overlay, lv_pct(100), lv_pct(100));
    lv_obj_set_style_bg_color(overlay, lv_color_black(), 0);
    lv_obj_set_style_bg_opa(overlay, LV_OPA_COVER, 0);
    lv_obj_set_style_border_width(overlay, 0, 0);
    lv_obj_set_style_radius(overlay, 0, 0);
    lv_obj_set_style_pad_all(overlay, 0, 0);
    lv_obj_center(overlay);
    lv_obj_add_flag(overlay, LV_OBJ_FLAG_HIDDEN);

    lv_obj_t* background = lv_image_create(overlay);
    lv_image_set_src(background, clock_background());
    lv_obj_set_style_bg_color(background, lv_color_black(), 0);
    lv_obj_set_style_bg_opa(background, LV_OPA_COVER, 0);
    lv_obj_center(background);

    // Takes every touch and, through the group, every key while the clock shows.
    lv_obj_t* catcher = lv_obj_create(overlay);
    lv_obj_set_size(catcher, lv_pct(100), lv_pct(100));
    lv_obj_set_style_bg_opa(catcher, LV_OPA_TRANSP, 0);
    lv_obj_set_style_border_width(catcher, 0, 0);
    // The catcher holds the focus of its group, so without this the theme's focus outline would
    // frame the screen.
    lv_obj_set_style_outline_width(catcher, 0, LV_STATE_FOCUS_KEY);
    lv_obj_set_style_pad_all(catcher, 0, 0);
    lv_obj_remove_flag(catcher, LV_OBJ_FLAG_SCROLLABLE);
    lv_obj_center(catcher);
    lv_obj_add_event_cb(
        catcher, [](lv_event_t*) {}, LV_EVENT_CLICKED, nullptr);
    // The group is only prepared here. The encoder and key are bound to it when update reveals the
    // clock, so until then they keep serving the window.
    group = lv_group_create();
    lv_group_add_obj(group, catcher);
    lv_group_focus_obj(catcher);

    hours_box = digit_box(catcher, LV_ALIGN_LEFT_MID, &digit_style, &hours_label);
    minutes_box = digit_box(catcher, LV_ALIGN_RIGHT_MID, &digit_style, &minutes_label);

    set_timeout(0);
    shown_24h = time_format_is_24h();
    return true;
}

bool ClockWidget::set_timeout(std::int64_t ms) {
    return timeout.set(ms);
}

// True means the clock is due, but showing it is left to update. The timeout is polled only in the
// "clock_widget" mode, so its count of polls stands still in the others.
bool ClockWidget::poll(std::int64_t last_input_ms) {
    if (idle_mode() == "clock_widget" && idle_since(last_input_ms, timeout.poll())) return true;
    hide();
    return false;
}

void ClockWidget::hide() {
    // Returning early when already hidden matters: poll calls this repeatedly, and unbinding each
    // time would take the encoder and key from whatever group is using them.
    if (overlay == nullptr || lv_obj_has_flag(overlay, LV_OBJ_FLAG_HIDDEN)) return;
    bind_input(nullptr);
    lv_obj_add_flag(overlay, LV_OBJ_FLAG_HIDDEN);
}

void ClockWidget::update() {
    if (overlay == nullptr) return;
    // Binding only on the change from hidden to visible avoids setting the group again at each
    // update.
    if (lv_obj_has_flag(overlay, LV_OBJ_FLAG_HIDDEN)) {
        lv_obj_remove_flag(overlay, LV_OBJ_FLAG_HIDDEN);
        bind_input(group);
    }
    // Moves the idle stamp back so that the input manager counts as idle while the clock shows;
    // the time of the last real input is not changed.
    LvglInputManager::instance().reset_idle(true);
    const bool h24 = time_format_is_24h();
    const std::tm now = local_time();
    // The labels are rewritten only when the minute, hour or format differs from what is shown,
    // which spares needless redraws.
    if (now.tm_hour == shown_hour && now.tm_min == shown_minute && h24 == shown_24h) return;
    shown_hour = now.tm_hour;
    shown_minute = now.tm_min;
    shown_24h = h24;
    int hour = now.tm_hour;
    // In 12-hour form 0 and 12 both become 12, and 13 becomes 1.
    if (!h24) hour = hour % 12 == 0 ? 12 : hour % 12;
    lv_label_set_text_fmt(hours_label, "%02d", hour);
    lv_label_set_text_fmt(minutes_label, "%02d", now.tm_min);
}

// The overlay is not deleted here, since LVGL deletes it with its parent. The group is no child of
// any object, so it has to be deleted separately.
void ClockWidget::stop() {
    overlay = nullptr;
    timeout = IdleTimeout{};
    if (group != nullptr) {
        lv_group_delete(group);
        group = nullptr;
    }
}
