/*
 * Adds one or two draggable knobs to the bar widget. Range, values and mode stay in the bar's
 * state, which SliderState extends, and the public setters forward to the bar. slider_event lets
 * the bar handle an event first, then acts itself: a press notes the point and picks the knob,
 * pressing and release turn the pointer position into a value, and keys step it. left_knob decides
 * whether the start value or the current value changes, so on_pressed has to run before
 * update_knob. Drawing places the knobs on the edges of the bar's indicator.
 */
#include <algorithm>
#include <cstdlib>
#include <memory>

#include "core/lv_obj_class_private.h"
#include "core/lv_obj_draw.h"
#include "core/lv_obj_private.h"
#include "indev/lv_indev_private.h"
#include "widgets/bar/lv_bar_private.h"
#include "widgets/lv_knob_private.h"

namespace {

// Extends the bar's state so that the bar's functions and the slider's work on the same object in
// obj->widget.
struct SliderState : lv::BarState {
    // Where the pointer went down; update_knob measures the drag distance from here.
    lv_point_t pressed_point{};
    bool dragging = false;
    bool left_knob = false;  // in RANGE mode the press moves the start value
};

// The cast is unchecked and holds only for objects set up by slider_constructor.
SliderState& slider_state(const lv_obj_t* obj) {
    return static_cast<SliderState&>(*obj->widget);
}

void slider_constructor(const lv_obj_class_t*, lv_obj_t* obj) {
    obj->widget = std::make_unique<SliderState>();
    // Starting flags; LV_EVENT_SIZE_CHANGED sets both chain flags again from the orientation.
    obj->flags |= LV_OBJ_FLAG_SCROLL_ON_FOCUS | LV_OBJ_FLAG_SCROLL_CHAIN_VER;
}

// The value under the pointer, from the indicator's start (left, or bottom when vertical).
int32_t value_at(lv_obj_t* obj, lv_point_t p) {
    const SliderState& s = slider_state(obj);
    const int32_t range = s.max_value - s.min_value;
    int32_t offset = 0;
    int32_t length = 1;
    if (lv::bar_is_horizontal(obj)) {
        const int32_t left = lv_obj_get_style_pad_left(obj, LV_PART_MAIN);
        length = lv_obj_get_width(obj) - left - lv_obj_get_style_pad_right(obj, LV_PART_MAIN);
        offset = p.x - (obj->coords.x1 + left);
    } else {
        const int32_t bottom = lv_obj_get_style_pad_bottom(obj, LV_PART_MAIN);
        length = lv_obj_get_height(obj) - bottom - lv_obj_get_style_pad_top(obj, LV_PART_MAIN);
        // Screen y grows downwards, so the distance is taken upwards from the bottom edge.
        offset = obj->coords.y2 - bottom - p.y;
    }
    // Paddings can use up the whole track; the division below needs a positive length.
    if (length <= 0) return s.min_value;
    if (s.reversed) offset = length - offset;
    // Half the length is added to round to the nearest value: with range 100, length 200 and
    // offset 51, (5100 + 100) / 200 gives 26. The product is 64 bits wide so that a large range
    // cannot overflow it. The result is not clamped, so a point outside the track gives a value
    // outside the range.
    return static_cast<int32_t>((int64_t{offset} * range + length / 2) / length) + s.min_value;
}

// Follows the pointer: once it moved the scroll limit along the slider (check_drag), or at the release.
void update_knob(lv_obj_t* obj, bool check_drag) {
    lv_indev_t* indev = lv_indev_active();
    // Press events reach only the pressed object, so the active pointer is the one on this slider.
    if (lv_indev_get_type(indev) != LV_INDEV_TYPE_POINTER) return;
    SliderState& s = slider_state(obj);
    lv_point_t p;
    lv_indev_get_point(indev, &p);
    if (check_drag && !s.dragging) {
        const int32_t moved = lv::bar_is_horizontal(obj) ? p.x - s.pressed_point.x : p.y - s.pressed_point.y;
        // With a scroll_limit of 10, a move of 9 pixels changes nothing and a move of 10 starts
        // the drag. Once dragging is set, this test is skipped and even small moves count.
        if (std::abs(moved) < indev->scroll_limit) return;
    }
    // Set before the event below, so its handler sees the slider as dragged, even for a plain tap
    // handled at the release.
    s.dragging = true;
    // Each knob is limited by the other one: the left moves between the minimum and the current
    // value, the right between the start value and the maximum, so they cannot cross.
    const int32_t lo = s.left_knob ? s.min_value : s.start_value;
    const int32_t hi = s.left_knob ? s.cur_value : s.max_value;
    const int32_t value = std::clamp(value_at(obj, p), lo, hi);
    // PRESSING repeats while the pointer is held; without this return each repeat would send
    // VALUE_CHANGED.
    if (value == (s.left_knob ? s.start_value : s.cur_value)) return;
    if (s.left_knob) {
        lv_bar_set_start_value(obj, value, LV_ANIM_OFF);
    } else {
        lv_bar_set_value(obj, value, LV_ANIM_OFF);
    }
    lv_obj_send_event(obj, LV_EVENT_VALUE_CHANGED, nullptr);
}

void on_pressed(lv_obj_t* obj) {
    SliderState& s = slider_state(obj);
    lv_indev_t* indev = lv_indev_active();
    // Reset before the pointer check, so a press from another kind of device works on the current
    // value.
    s.left_knob = false;
    if (lv_indev_get_type(indev) != LV_INDEV_TYPE_POINTER) return;
    lv_indev_get_point(indev, &s.pressed_point);
    // In RANGE mode the knob nearer to the press moves.
    if (s.mode == LV_BAR_MODE_RANGE) {
        const int32_t v = value_at(obj, s.pressed_point);
        // With start 20 and current 80, a press at 40 takes the left knob; at 50 the distances are
        // equal and the right one moves. When both knobs sit at 50, a press at 30 must take the
        // left, because the right could not go below 50.
        s.left_knob = std::abs(v - s.start_value) < std::abs(v - s.cur_value) ||
                      (v < s.start_value && s.start_value == s.cur_value);
    }
}

void on_released(lv_obj_t* obj) {
    // Has to come before dragging is cleared, because update_knob sets it. Without the drag check,
    // a tap moves the knob straight to the pressed place.
    update_knob(obj, false);
    SliderState& s = slider_state(obj);
    s.dragging = false;
    lv_obj_invalidate(obj);
    // An encoder leaves the edit mode at the release, also when the slider is alone in its group.
    lv_group_t* g = lv_obj_get_group(obj);
    if (lv_indev_get_type(lv_indev_active()) == LV_INDEV_TYPE_ENCODER && lv_group_get_editing(g))
        lv_group_set_editing(g, false);
}

void on_key(lv_obj_t* obj, uint32_t key) {
    const SliderState& s = slider_state(obj);
    int32_t step = 0;
    if (key == LV_KEY_RIGHT || key == LV_KEY_UP) {
        step = 1;
    } else if (key == LV_KEY_LEFT || key == LV_KEY_DOWN) {
        step = -1;
    } else {
        // Other keys change nothing and send no event.
        return;
    }
    if (s.left_knob) {
        lv_slider_set_left_value(obj, s.start_value + step, LV_ANIM_ON);
    } else {
        lv_slider_set_value(obj, s.cur_value + step, LV_ANIM_ON);
    }
    lv_obj_send_event(obj, LV_EVENT_VALUE_CHANGED, nullptr);
}

// A knob as high as a horizontal slider (as wide as a vertical one), centred on the indicator's edge and
// enlarged by the KNOB paddings.
lv_area_t knob_area(const lv_obj_t* obj, bool left) {
    const lv_area_t indic = lv::bar_indicator_area(obj);
    const SliderState& s = slider_state(obj);
    lv_area_t area = obj->coords;
    if (lv::bar_is_horizontal(obj)) {
        // The left knob belongs to the start value, which lies at the indicator's x1 edge unless
        // the slider is reversed; the right knob takes the opposite edge.
        const bool at_x1 = left != s.reversed;
        const int32_t size = lv_obj_get_height(obj);
        // x2 is inclusive, so the edge itself is at x2 + 1: with x2 = 99 and a size of 10, the
        // knob covers 95 to 104 before the paddings.
        area.x1 = (at_x1 ? indic.x1 : indic.x2 + 1) - size / 2;
        area.x2 = area.x1 + size - 1;
    } else {
        // A vertical slider starts at the bottom, so here the start value belongs to y2.
        const bool at_y2 = left != s.reversed;
        const int32_t size = lv_obj_get_width(obj);
        area.y1 = (at_y2 ? indic.y2 + 1 : indic.y1) - size / 2;
        area.y2 = area.y1 + size - 1;
    }
    area.x1 -= lv_obj_get_style_pad_left(obj, LV_PART_KNOB);
    area.x2 += lv_obj_get_style_pad_right(obj, LV_PART_KNOB);
    area.y1 -= lv_obj_get_style_pad_top(obj, LV_PART_KNOB);
    area.y2 += lv_obj_get_style_pad_bottom(obj, LV_PART_KNOB);
    return lv::transformed_area(obj, LV_PART_KNOB, area);
}

void draw_knobs(lv_obj_t* obj, lv_layer_t* layer) {
    lv_draw_rect_dsc_t dsc;
    lv_draw_rect_dsc_init(&dsc);
    lv_obj_init_draw_rect_dsc(obj, LV_PART_KNOB, &dsc);
    const lv_area_t right = knob_area(obj, false);
    lv_draw_rect(layer, &dsc, &right);
    // The left knob exists only in RANGE mode; being drawn second, it covers the right one where
    // they overlap.
    if (slider_state(obj).mode != LV_BAR_MODE_RANGE) return;
    const lv_area_t left = knob_area(obj, true);
    lv_draw_rect(layer, &dsc, &left);
}

// The knob reaches out of the slider by half its size and its paddings.
int32_t knob_ext_draw_size(lv_obj_t* obj) {
    // The shorter side is the knob's size: a 200 x 10 slider with a largest padding of 4 needs 5 +
    // 4 + 2 = 11 pixels, plus what the KNOB style asks for.
    return std::min(lv_obj_get_width(obj), lv_obj_get_height(obj)) / 2 + lv::knob_pad_max(obj) + 2 +
           lv_obj_calculate_ext_draw_size(obj, LV_PART_KNOB);
}

void slider_event(const lv_obj_class_t*, lv_event_t* e) {
    // Running the base class first puts the knobs over what it draws; any result but OK means that
    // obj must not be used further.
    if (lv_obj_event_base(&lv_slider_class, e) != LV_RESULT_OK) return;
    lv_obj_t* obj = lv_event_get_current_target_obj(e);
    switch (lv_event_get_code(e)) {
        case LV_EVENT_PRESSED:
            on_pressed(obj);
            break;
        case LV_EVENT_PRESSING:
            update_knob(obj, true);
            break;
        case LV_EVENT_RELEASED:
        case LV_EVENT_PRESS_LOST:
            on_released(obj);
            break;
        case LV_EVENT_FOCUSED: {
            const lv_indev_type_t type = lv_indev_get_type(lv_indev_active());
            // An earlier press may have left the left knob selected; keys and encoder start with
            // the current value.
            if (type == LV_INDEV_TYPE_ENCODER || type == LV_INDEV_TYPE_KEYPAD)
                slider_state(obj).left_knob = false;
            break;
        }
        case LV_EVENT_SIZE_CHANGED:
            // A horizontal slider hands only vertical drags on to its parent.
            lv_obj_update_flag(obj, LV_OBJ_FLAG_SCROLL_CHAIN_VER, lv::bar_is_horizontal(obj));
            lv_obj_update_flag(obj, LV_OBJ_FLAG_SCROLL_CHAIN_HOR, !lv::bar_is_horizontal(obj));
            // The knob's size follows the slider's shorter side, so a resize changes the space it
            // needs outside.
            lv_obj_refresh_ext_draw_size(obj);
            break;
        case LV_EVENT_REFR_EXT_DRAW_SIZE:
            lv_event_set_ext_draw_size(e, knob_ext_draw_size(obj));
            break;
        case LV_EVENT_DRAW_MAIN:
            draw_knobs(obj, lv_event_get_layer(e));
            break;
        case LV_EVENT_KEY:
            on_key(obj, lv_event_get_key(e));
            break;
        default:
            break;
    }
}

}  // namespace

// Editable, so an encoder can enter edit mode on it, and added to the default group when created.
extern "C" const lv_obj_class_t lv_slider_class = {
    &lv_bar_class,
    slider_constructor,
    nullptr,
    slider_event,
    "lv_slider",
    0,
    0,
    LV_OBJ_CLASS_EDITABLE_TRUE,
    LV_OBJ_CLASS_GROUP_DEF_TRUE,
    1,
};

extern "C" {

lv_obj_t* lv_slider_create(lv_obj_t* parent) {
    return lv::create_obj(&lv_slider_class, parent);
}

void lv_slider_set_value(lv_obj_t* obj, int32_t value, lv_anim_enable_t anim) {
    lv_bar_set_value(obj, value, anim);
}

void lv_slider_set_left_value(lv_obj_t* obj, int32_t value, lv_anim_enable_t anim) {
    lv_bar_set_start_value(obj, value, anim);
}

void lv_slider_set_range(lv_obj_t* obj, int32_t min, int32_t max) {
    lv_bar_set_range(obj, min, max);
}

void lv_slider_set_mode(lv_obj_t* obj, lv_slider_mode_t mode) {
    // The cast relies on both enums using the same numbers for the same modes.
    lv_bar_set_mode(obj, static_cast<lv_bar_mode_t>(mode));
}

int32_t lv_slider_get_value(const lv_obj_t* obj) {
    return lv_bar_get_value(obj);
}

int32_t lv_slider_get_left_value(const lv_obj_t* obj) {
    return lv_bar_get_start_value(obj);
}

int32_t lv_slider_get_min_value(const lv_obj_t* obj) {
    return lv_bar_get_min_value(obj);
}

int32_t lv_slider_get_max_value(const lv_obj_t* obj) {
    return lv_bar_get_max_value(obj);
}

lv_slider_mode_t lv_slider_get_mode(lv_obj_t* slider) {
    return static_cast<lv_slider_mode_t>(lv_bar_get_mode(slider));
}

bool lv_slider_is_dragged(const lv_obj_t* obj) {
    return slider_state(obj).dragging;
}

bool lv_slider_is_symmetrical(lv_obj_t* obj) {
    return lv_bar_is_symmetrical(obj);
}

}  // extern "C"
