/*
 * Shows the windows as a sideways row of thumbnails and reports which one was picked. create()
 * builds the widgets once, resume() brings the thumbnails up to date and starts the entry
 * pictures, and tick() shows one picture per call and says when to leave. The callbacks record the
 * choice in current and picked, which tick() and focus() read. Focus and scroll drive each other:
 * a new focus scrolls its thumbnail into view, and a finished scroll may move the focus.
 */
#include "lvgl_main/windows/switch/window_for_list_switch2.h"

#include <algorithm>
#include <cstdlib>
#include <ranges>

#include "lvgl_main/managers/input_manager.h"
#include "lvgl_main/windows/common/group_owner.h"
#include "lvgl_main/windows/common/row_scrolling.h"
#include "lvgl_main/windows/common/window_input.h"
#include "tools/location_prefix.h"

namespace {

// One swipe moves the row by at most a screen width.
constexpr int32_t swipe_limit = 320;
// A thumbnail more visible than this after a scroll may take the focus.
constexpr int32_t candidate_percent = 24;

}  // namespace

// The vector is not copied: it is read again on later calls, so it must outlive this window.
WindowForListSwitch2::WindowForListSwitch2(std::vector<WindowEntry>* entries, std::shared_ptr<ILogger> log)
    : windows(entries), logger(std::move(log)) {}

WindowForListSwitch2::~WindowForListSwitch2() {
    // The thumbnails use thumb_style, so they are deleted before it is reset.
    destroy();
    lv_style_reset(&thumb_style);
}

void WindowForListSwitch2::create() {
    root = create_window_screen(lv_screen_active());
    lv_obj_update_layout(root);

    group = create_owned_group(this);
    bind_encoder(group);
    lv_group_set_focus_cb(group, on_focus);
    lv_group_set_edge_cb(group, on_edge);
    // With wrap off, a turn past the first or last thumbnail keeps the focus and calls on_edge
    // instead.
    lv_group_set_wrap(group, false);

    anim_image = lv_image_create(root);
    lv_obj_set_size(anim_image, lv_pct(100), lv_pct(100));
    lv_obj_center(anim_image);
    lv_obj_add_flag(anim_image, LV_OBJ_FLAG_HIDDEN);

    thumb_row = create_black_panel(root, lv_pct(100), thumb_height);
    lv_obj_set_flex_flow(thumb_row, LV_FLEX_FLOW_ROW);
    lv_obj_set_scroll_dir(thumb_row, LV_DIR_HOR);
    lv_obj_set_scroll_snap_x(thumb_row, LV_SCROLL_SNAP_CENTER);
    lv_obj_set_style_pad_row(thumb_row, 8, 0);
    lv_obj_set_style_pad_column(thumb_row, 8, 0);
    lv_obj_center(thumb_row);
    // LVGL lays out lazily. Without this, row_area, the resting place that the edge bounce is
    // given, would hold unsettled coordinates.
    lv_obj_update_layout(thumb_row);
    lv_obj_add_event_cb(thumb_row, on_scroll_begin, LV_EVENT_SCROLL_BEGIN, this);
    lv_obj_add_event_cb(thumb_row, on_scroll_end, LV_EVENT_SCROLL_END, this);
    lv_obj_get_coords(thumb_row, &row_area);

    lv_style_init(&thumb_style);
    lv_style_set_radius(&thumb_style, 18);
    lv_style_set_clip_corner(&thumb_style, true);
    lv_style_set_bg_color(&thumb_style, lv_color_black());
    lv_style_set_bg_opa(&thumb_style, LV_OPA_COVER);
    lv_style_set_border_color(&thumb_style, lv_color_make(94, 94, 94));
    lv_style_set_border_width(&thumb_style, 1);
}

void WindowForListSwitch2::resume(const WindowPrevStatus&) {
    auto& input = LvglInputManager::instance();
    touch_entry = input.last_indev() != nullptr && input.last_indev() == input.pointer();
    // With an unchanged count the thumbnails are kept and matched by index, so current and the
    // scroll position survive. A rebuild starts again at 0.
    if (thumbs.size() == windows->size()) {
        if (!swap_changed_pictures()) return;
    } else {
        rebuild_thumbs();
    }
    // On an empty list current is 0 too, which is why the lookup below checks thumbs first.
    if (current < 0 || static_cast<std::size_t>(current) >= thumbs.size()) current = 0;
    lv_obj_remove_flag(root, LV_OBJ_FLAG_HIDDEN);
    picked = false;
    key_armed = false;

    const PictureSequence* entry =
        thumbs.empty() ? nullptr : find_sequence((*windows)[current].window->anims(), WindowPreview::entry);
    if (entry && !entry->empty()) {
        in_frames = entry;
        in_frame = 0;
        // The input stays detached until show_thumbs(). With three pictures, this call shows the
        // first, the next two ticks show the others, and the third tick brings back the row.
        bind_encoder_and_keypad(nullptr);
        show_picture((*in_frames)[in_frame++]);
        return;
    }
    show_thumbs();
}

bool WindowForListSwitch2::swap_changed_pictures() {
    for (std::size_t i = 0; i < thumbs.size(); ++i) {
        const lv_image_dsc_t* picture = (*windows)[i].preview.image();
        // Pictures are compared by address, so one redrawn in place counts as unchanged; a missing
        // one keeps the old thumbnail.
        if (!picture || picture == thumb_pictures[i]) continue;
        lv_obj_t* image = lv_obj_get_child(thumbs[i], -1);
        if (!image || !lv_obj_check_type(image, &lv_image_class)) {
            logger->get_logger()->error("{} thumbnail {} has no picture", function_prefix(), i);
            return false;
        }
        lv_image_set_src(image, picture);
        thumb_pictures[i] = picture;
    }
    return true;
}

void WindowForListSwitch2::rebuild_thumbs() {
    for (lv_obj_t* thumb : thumbs) {
        lv_group_remove_obj(thumb);
        lv_obj_delete(thumb);
    }
    thumbs.clear();
    thumb_pictures.clear();
    for (const WindowEntry& entry : *windows) {
        lv_obj_t* thumb = create_black_panel(thumb_row, thumb_width, thumb_height);
        lv_obj_add_style(thumb, &thumb_style, 0);
        lv_obj_set_flex_grow(thumb, 0);
        lv_obj_set_style_max_height(thumb, lv_pct(100), 0);
        lv_obj_remove_flag(thumb, LV_OBJ_FLAG_SCROLLABLE);
        lv_obj_set_user_data(thumb, this);
        // The first member of a group gets the focus at once. on_focus then finds thumbs still
        // empty and returns.
        lv_group_add_obj(group, thumb);
        lv_obj_add_event_cb(thumb, on_thumb_clicked, LV_EVENT_CLICKED, this);
        lv_obj_t* image = lv_image_create(thumb);
        thumbs.push_back(thumb);
        if (const lv_image_dsc_t* picture = entry.preview.image()) {
            lv_image_set_src(image, picture);
            lv_obj_center(image);
            thumb_pictures.push_back(picture);
        } else {
            logger->get_logger()->error("{} Cannot load snapshot", function_prefix());
            // Keeps both vectors in step, index for index; swap_changed_pictures() fills the gap
            // once a picture exists.
            thumb_pictures.push_back(nullptr);
        }
    }
    // Removing the focused thumbnail lets on_focus move current, so it is set last.
    current = 0;
}

void WindowForListSwitch2::show_thumbs() {
    bind_encoder_and_keypad(group);
    if (!thumbs.empty()) lv_group_focus_obj(thumbs[current]);
    lv_obj_remove_flag(thumb_row, LV_OBJ_FLAG_HIDDEN);
    lv_obj_add_flag(anim_image, LV_OBJ_FLAG_HIDDEN);
}

void WindowForListSwitch2::show_picture(const lv_image_dsc_t* picture) {
    lv_image_set_src(anim_image, picture);
    lv_obj_add_flag(thumb_row, LV_OBJ_FLAG_HIDDEN);
    lv_obj_remove_flag(anim_image, LV_OBJ_FLAG_HIDDEN);
}

WindowStatus WindowForListSwitch2::tick() {
    if (in_frames) {
        if (in_frame < in_frames->size()) {
            lv_image_set_src(anim_image, (*in_frames)[in_frame++]);
            return {WindowStatus::stay, ""};
        }
        in_frames = nullptr;
        in_frame = 0;
        show_thumbs();
    }
    if (picked) {
        picked = false;
        const PictureSequence* exit = find_sequence((*windows)[current].window->anims(), WindowPreview::exit);
        if (!exit || exit->empty()) return {WindowStatus::leave, ""};
        out_frames = exit;
        // The first exit picture is shown here, so counting goes on from 1. With three pictures,
        // this tick and the next two show them, and the one after reports leave, which gives the
        // last picture its full time on screen.
        out_frame = 1;
        show_picture(exit->front());
        return {WindowStatus::stay, ""};
    }
    if (out_frames) {
        if (out_frame < out_frames->size()) {
            lv_image_set_src(anim_image, (*out_frames)[out_frame++]);
            return {WindowStatus::stay, ""};
        }
        out_frames = nullptr;
        out_frame = 0;
        return {WindowStatus::leave, ""};
    }
    return {WindowStatus::stay, ""};
}

void WindowForListSwitch2::pause() {
    // There is nothing to hide before create() or after destroy().
    if (!root) return;
    lv_obj_add_flag(root, LV_OBJ_FLAG_HIDDEN);
    // Puts the row back in front, so the next resume() does not start from an old animation
    // picture.
    lv_obj_remove_flag(thumb_row, LV_OBJ_FLAG_HIDDEN);
    lv_obj_add_flag(anim_image, LV_OBJ_FLAG_HIDDEN);
    picked = false;
    key_armed = false;
}

void WindowForListSwitch2::destroy() {
    if (!root) return;
    lv_obj_delete(root);
    root = nullptr;
    // A focus change still waiting in LVGL's queue would otherwise run on a window that is gone.
    lv_async_call_cancel(focus_after_scroll, this);
    thumbs.clear();
    thumb_pictures.clear();
    delete_owned_group(group);
    group = nullptr;
}

std::string WindowForListSwitch2::focus() {
    if (current >= 0 && static_cast<std::size_t>(current) < windows->size()) return (*windows)[current].name;
    logger->get_logger()->error("{} Do not run this here, please check the code.", function_prefix());
    return "";
}

void WindowForListSwitch2::on_thumb_clicked(lv_event_t* e) {
    auto* self = static_cast<WindowForListSwitch2*>(lv_event_get_user_data(e));
    // Goes first: on_focus sets current to this thumbnail, and tick() reads current when it sees
    // picked.
    lv_group_focus_obj(static_cast<lv_obj_t*>(lv_event_get_current_target(e)));
    if (!self->touch_entry) {
        auto& input = LvglInputManager::instance();
        // The release of the long press that opened the list arrives as a click: it does not pick.
        if (input.last_indev() == input.keypad() && !self->key_armed) {
            self->key_armed = true;
            return;
        }
    }
    self->picked = true;
}

void WindowForListSwitch2::on_focus(lv_group_t* g) {
    auto* self = group_owner<WindowForListSwitch2>(g);
    lv_obj_t* focused = lv_group_get_focused(g);
    if (!self || !focused || self->thumbs.empty()) return;
    lv_obj_scroll_to_view(focused, LV_ANIM_ON);
    for (int32_t i : std::views::iota(0, static_cast<int32_t>(self->thumbs.size()))) {
        if (self->thumbs[static_cast<std::size_t>(i)] == focused) self->current = i;
    }
}

void WindowForListSwitch2::on_scroll_begin(lv_event_t* e) {
    auto* self = static_cast<WindowForListSwitch2*>(lv_event_get_user_data(e));
    const int32_t x = lv_obj_get_scroll_x(self->thumb_row);
    // The animation about to run, which may still be shortened here, or the one running.
    lv_anim_t* pending = lv_event_get_scroll_anim(e);
    lv_point_t end{};
    lv_obj_get_scroll_end(self->thumb_row, &end);
    // LVGL animates the negated scroll position. From x = 100 with end_value = -600 the target is
    // 600, a distance of 500; it is cut to 100 + 320 = 420 and written back as -420.
    const int32_t target = pending ? -pending->end_value : end.x;
    const int32_t distance = target - x;
    if (std::abs(distance) <= swipe_limit) return;
    const int32_t clamped = x + (distance >= 1 ? swipe_limit : -swipe_limit);
    if (pending) {
        pending->end_value = -clamped;
    } else {
        // This raises a new scroll begin for exactly 320, which passes the limit check, so the two
        // do not chase each other.
        lv_obj_scroll_to_x(self->thumb_row, clamped, LV_ANIM_ON);
    }
}

// The end of a scroll animation that a new one replaces arrives inside LVGL's start of the new one: a scroll
// begun from here (the focus scrolls its thumbnail into view) would delete the animation being started.
// So the focus moves at the next timer run.
void WindowForListSwitch2::on_scroll_end(lv_event_t* e) {
    void* self = lv_event_get_user_data(e);
    // Several scroll ends before the next timer run leave only one call in the queue.
    lv_async_call_cancel(focus_after_scroll, self);
    lv_async_call(focus_after_scroll, self);
}

void WindowForListSwitch2::focus_after_scroll(void* window) {
    auto* self = static_cast<WindowForListSwitch2*>(window);
    const int32_t x = lv_obj_get_scroll_x(self->thumb_row);
    // An end without movement must not move the focus.
    if (x == self->last_scroll_x) return;
    const bool right = x > self->last_scroll_x;
    self->last_scroll_x = x;
    lv_area_t area;
    lv_obj_get_coords(self->thumb_row, &area);
    std::vector<std::pair<lv_obj_t*, int32_t>> candidates;
    for (lv_obj_t* thumb : self->thumbs) {
        const int32_t percent = visible_percent(thumb, area);
        if (percent > candidate_percent) candidates.emplace_back(thumb, percent);
    }
    lv_obj_t* chosen = nullptr;
    // Candidates come in row order: after a scroll to the right the second, further right, takes
    // the focus, and after one to the left the first does.
    if (candidates.size() == 2) {
        chosen = right ? candidates[1].first : candidates[0].first;
    } else if (candidates.size() == 3) {
        chosen = std::ranges::min(candidates, {}, &std::pair<lv_obj_t*, int32_t>::second).first;
    }
    // One candidate, or more than three, leaves the focus as it is.
    if (chosen) lv_group_focus_obj(chosen);
}

void WindowForListSwitch2::on_edge(lv_group_t* g, bool forward) {
    auto* self = group_owner<WindowForListSwitch2>(g);
    if (!self || self->thumbs.empty()) return;
    start_edge_bounce(self->thumb_row, self->row_area, forward, &self->bouncing);
}
