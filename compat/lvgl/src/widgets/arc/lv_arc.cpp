/*
 * Implements a ring-shaped value control: a background ring, an indicator ring and a knob at the
 * indicator's moving end. The value and background setters go through value_update, which turns
 * the value into indicator angles by mode; the angle setters then store these and request redraws.
 * Input runs the other way: a press records the angle of the current value, pressing turns the
 * pointer's position into a new value, and keys step it by one. Angles are kept in degrees without
 * the rotation, which is added for drawing and taken off the pointer's angle.
 */
#include <algorithm>
#include <cmath>
#include <memory>
#include <numbers>

#include "core/lv_obj_class_private.h"
#include "core/lv_obj_private.h"
#include "display/lv_display_private.h"
#include "widgets/arc/lv_arc_private.h"
#include "widgets/lv_knob_private.h"

namespace {

// No value yet: the indicator keeps the angles set directly.
constexpr int32_t kValueUnset = INT16_MIN;

// The default background runs from 135 through 360 to 45, a sweep of 270 degrees, so an end below
// the start is normal. min_value must not exceed max_value, because the value is clamped between
// them; lv_arc_set_range keeps this by swapping.
struct ArcState : lv::WidgetState {
    int32_t rotation = 0;
    int32_t indic_start = 135;
    int32_t indic_end = 270;
    int32_t bg_start = 135;
    int32_t bg_end = 45;
    int32_t value = kValueUnset;
    int32_t min_value = 0;
    int32_t max_value = 100;
    lv_arc_mode_t mode = LV_ARC_MODE_NORMAL;
    bool dragging = false;
    int32_t last_angle = 0;  // while pressed: the angle past the start the value last followed
    uint32_t last_tick = 0;
};

// A drag turns the value at most this fast, so a press far from the knob does not jump there.
constexpr int32_t kMaxDegreesPerSecond = 720;

// The cast is unchecked: obj must be an arc whose constructor has already filled obj->widget.
ArcState& arc_state(const lv_obj_t* obj) {
    return static_cast<ArcState&>(*obj->widget);
}

void arc_constructor(const lv_obj_class_t*, lv_obj_t* obj) {
    obj->widget = std::make_unique<ArcState>();
    // With the scroll flags left on, a drag along the ring could scroll the object or its parents
    // instead of only turning the value.
    obj->flags &= ~static_cast<uint32_t>(LV_OBJ_FLAG_SCROLLABLE | LV_OBJ_FLAG_SCROLL_CHAIN);
    obj->flags |= LV_OBJ_FLAG_CLICKABLE;
    obj->ext_click_area = LV_DPI_DEF / 10;
}

// Takes off a single turn, so 405 becomes 45. Exactly 360 stays 360: a background from 0 to 360
// keeps its full span instead of shrinking to nothing. Negative angles pass unchanged.
int32_t wrap_once(int32_t angle) {
    return angle > 360 ? angle - 360 : angle;
}

// Linear mapping that holds x to the input range. Either range may run downwards, which the
// reverse mode uses for its angles. An empty input range gives out_min and avoids a division by
// zero.
int32_t map(int32_t x, int32_t in_min, int32_t in_max, int32_t out_min, int32_t out_max) {
    if (in_max == in_min) return out_min;
    if (x <= std::min(in_min, in_max)) return in_min < in_max ? out_min : out_max;
    if (x >= std::max(in_min, in_max)) return in_min < in_max ? out_max : out_min;
    // The product is formed in 64 bits and the division truncates: 25 in 0...50 mapped to
    // 135...270 gives 67 + 135 = 202.
    return static_cast<int32_t>(int64_t{x - in_min} * (out_max - out_min) / (in_max - in_min)) + out_min;
}

// The background's end as an angle after its start.
int32_t bg_end_unwrapped(const ArcState& arc) {
    // With the default 135 and 45 this gives 405, so midpoints and spans come from plain
    // arithmetic. Equal angles give a span of 0.
    return arc.bg_end < arc.bg_start ? arc.bg_end + 360 : arc.bg_end;
}

// The indicator's angles from the value, by mode.
void value_update(lv_obj_t* obj) {
    const ArcState& arc = arc_state(obj);
    // Without a value there is nothing to derive, so angles set by the caller survive changes of
    // the background.
    if (arc.value == kValueUnset) return;
    const int32_t bg_end = bg_end_unwrapped(arc);
    switch (arc.mode) {
        case LV_ARC_MODE_SYMMETRICAL: {
            // By default the middle is (135 + 405) / 2 = 270 at value 50. Value 25 gives an
            // indicator from 202 to 270, and value 75 one from 270 to 337; the end at 270 stays
            // fixed.
            const int32_t mid_angle = (arc.bg_start + bg_end) / 2;
            const int32_t mid_value = (arc.min_value + arc.max_value) / 2;
            if (arc.value < mid_value) {
                lv_arc_set_start_angle(obj,
                                       map(arc.value, arc.min_value, mid_value, arc.bg_start, mid_angle));
                lv_arc_set_end_angle(obj, mid_angle);
            } else {
                lv_arc_set_start_angle(obj, mid_angle);
                lv_arc_set_end_angle(obj, map(arc.value, mid_value, arc.max_value, mid_angle, bg_end));
            }
            break;
        }
        // The output range is swapped, so a growing value moves the start back from the
        // background's end: by default 25 gives -67 + 405 = 338. The end stays at bg_end.
        case LV_ARC_MODE_REVERSE:
            lv_arc_set_angles(obj, map(arc.value, arc.min_value, arc.max_value, bg_end, arc.bg_start),
                              arc.bg_end);
            break;
        default:
            // By default value 50 ends at 270. Value 100 ends at 405, which the setter wraps to
            // 45.
            lv_arc_set_angles(obj, arc.bg_start,
                              map(arc.value, arc.min_value, arc.max_value, arc.bg_start, bg_end));
            break;
    }
}

// The angle of the indicator's moving end, where the knob sits.
int32_t knob_angle(const ArcState& arc) {
    switch (arc.mode) {
        case LV_ARC_MODE_SYMMETRICAL:
            // The midpoint test must match the one in value_update, or the knob would sit on the
            // fixed end.
            return arc.value < (arc.min_value + arc.max_value) / 2 ? arc.indic_start : arc.indic_end;
        case LV_ARC_MODE_REVERSE:
            return arc.indic_start;
        default:
            return arc.indic_end;
    }
}

// Dragging starts once the pointer is on the ring, outside its inner part; then the angle under the pointer
// within the background's span sets the value.
void drag(lv_obj_t* obj) {
    lv_indev_t* indev = lv_indev_active();
    // Only pointers have a position to follow; other input devices change the value through key
    // events.
    if (lv_indev_get_type(indev) != LV_INDEV_TYPE_POINTER) return;
    ArcState& arc = arc_state(obj);
    lv_point_t p;
    lv_indev_get_point(indev, &p);
    lv_point_t center;
    int32_t r = 0;
    lv::arc_center(obj, &center, &r);
    p.x -= center.x;
    p.y -= center.y;
    if (!arc.dragging) {
        const int32_t indic_width = lv_obj_get_style_arc_width(obj, LV_PART_INDICATOR);
        // The inner limit leaves a grab zone inside the ring: with r 60 and width 10 it is 60 - 10
        // - 15 = 35. It is checked only until the drag starts, so a running drag may cross the
        // middle.
        int32_t inner = r - indic_width - std::max(r / 4, indic_width);
        inner = std::max(inner, 1);
        // Squared distances in 64 bits avoid both a square root and overflow.
        if (int64_t{p.x} * p.x + int64_t{p.y} * p.y <= int64_t{inner} * inner) return;
        arc.dragging = true;
    }
    // The exact centre has no direction, so the value stays as it is.
    if (p.x == 0 && p.y == 0) return;
    const double degrees = std::atan2(p.y, p.x) * 180.0 / std::numbers::pi;
    int32_t angle = static_cast<int32_t>(std::lround(degrees)) - arc.rotation - arc.bg_start;
    // C++ remainders keep the sign, hence the added turn. A pointer straight above the centre is
    // at -90; less the start of 135 that is -225, which becomes 135, the middle of the default
    // span of 270.
    angle = ((angle % 360) + 360) % 360;
    const int32_t span = bg_end_unwrapped(arc) - arc.bg_start;
    if (angle > span) {
        // In the gap: the nearer end.
        angle = angle - span < 360 - angle ? span : 0;
    }
    // After 50 ms the angle may move by 36 degrees. Capping the elapsed time at 10000 ms keeps the
    // product within 32 bits.
    const auto max_turn = static_cast<int32_t>(std::min<uint32_t>(lv_tick_elaps(arc.last_tick), 10000) *
                                               kMaxDegreesPerSecond / 1000);
    angle = std::clamp(angle, arc.last_angle - max_turn, arc.last_angle + max_turn);
    // The limited angle is stored, not the pointer's, so a distant pointer is approached step by
    // step over the following pressing events.
    arc.last_angle = angle;
    arc.last_tick = lv_tick_get();
    int32_t value = map(angle, 0, span, arc.min_value, arc.max_value);
    // The angle is measured from the background's start, while this mode counts from its end, so
    // the value is mirrored: 30 in 0...100 becomes 70.
    if (arc.mode == LV_ARC_MODE_REVERSE) value = arc.max_value - value + arc.min_value;
    // Pointer moves too small to change the integer value send no event. Otherwise the value is
    // stored first, so that handlers of the event read the new one.
    if (value == arc.value) return;
    lv_arc_set_value(obj, value);
    lv_obj_send_event(obj, LV_EVENT_VALUE_CHANGED, nullptr);
}

// A press starts from the angle of the value shown.
void on_pressed(lv_obj_t* obj) {
    ArcState& arc = arc_state(obj);
    // This is the inverse of the mapping in drag, including the mirroring in reverse mode. The
    // speed limit there needs this starting angle and tick; an unset value starts from the
    // minimum.
    const int32_t span = bg_end_unwrapped(arc) - arc.bg_start;
    int32_t value = arc.value == kValueUnset ? arc.min_value : arc.value;
    if (arc.mode == LV_ARC_MODE_REVERSE) value = arc.max_value - value + arc.min_value;
    arc.last_angle = map(value, arc.min_value, arc.max_value, 0, span);
    arc.last_tick = lv_tick_get();
}

// Steps by one through lv_arc_set_value, which clamps, so a key at the end of the range sends no
// event. With no value yet in the default range, the first arrow key lands on 0.
void on_key(lv_obj_t* obj, uint32_t key) {
    ArcState& arc = arc_state(obj);
    const int32_t old = arc.value;
    if (key == LV_KEY_RIGHT || key == LV_KEY_UP) {
        lv_arc_set_value(obj, lv_arc_get_value(obj) + 1);
    } else if (key == LV_KEY_LEFT || key == LV_KEY_DOWN) {
        lv_arc_set_value(obj, lv_arc_get_value(obj) - 1);
    }
    if (old != arc.value) lv_obj_send_event(obj, LV_EVENT_VALUE_CHANGED, nullptr);
}

// Shared by both rings. A radius of zero or less is skipped, since a negative one would become a
// large number in the unsigned 16-bit field.
void draw_ring(lv_obj_t* obj, lv_layer_t* layer, lv_part_t part, lv_point_t center, int32_t radius,
               int32_t start, int32_t end) {
    if (radius <= 0) return;
    lv_draw_arc_dsc_t dsc;
    lv_draw_arc_dsc_init(&dsc);
    lv_obj_init_draw_arc_dsc(obj, part, &dsc);
    dsc.center = center;
    dsc.radius = static_cast<uint16_t>(radius);
    dsc.start_angle = start + arc_state(obj).rotation;
    dsc.end_angle = end + arc_state(obj).rotation;
    lv_draw_arc(layer, &dsc);
}

// The background ring, the indicator inside it by the largest INDICATOR padding, then the knob.
void draw(lv_obj_t* obj, lv_layer_t* layer) {
    const ArcState& arc = arc_state(obj);
    lv_point_t center;
    int32_t r = 0;
    lv::arc_center(obj, &center, &r);
    // The order sets the layering: the indicator covers the background and the knob covers both.
    draw_ring(obj, layer, LV_PART_MAIN, center, r, arc.bg_start, arc.bg_end);
    const int32_t indic_pad = std::max({lv_obj_get_style_pad_left(obj, LV_PART_INDICATOR),
                                        lv_obj_get_style_pad_right(obj, LV_PART_INDICATOR),
                                        lv_obj_get_style_pad_top(obj, LV_PART_INDICATOR),
                                        lv_obj_get_style_pad_bottom(obj, LV_PART_INDICATOR)});
    draw_ring(obj, layer, LV_PART_INDICATOR, center, r - indic_pad, arc.indic_start, arc.indic_end);
    lv_draw_rect_dsc_t knob;
    lv_draw_rect_dsc_init(&knob);
    lv_obj_init_draw_rect_dsc(obj, LV_PART_KNOB, &knob);
    const lv_area_t area = lv::arc_knob_area(obj);
    lv_draw_rect(layer, &knob, &area);
}

void arc_event(const lv_obj_class_t*, lv_event_t* e) {
    // The base class handles the event first; unless it returns LV_RESULT_OK, obj is not touched
    // here.
    if (lv_obj_event_base(&lv_arc_class, e) != LV_RESULT_OK) return;
    lv_obj_t* obj = lv_event_get_current_target_obj(e);
    switch (lv_event_get_code(e)) {
        case LV_EVENT_PRESSED:
            on_pressed(obj);
            break;
        case LV_EVENT_PRESSING:
            drag(obj);
            break;
        case LV_EVENT_RELEASED:
        case LV_EVENT_PRESS_LOST: {
            // Clearing this makes the next press pass the ring test in drag again.
            arc_state(obj).dragging = false;
            // An encoder leaves the edit mode at the release.
            lv_group_t* g = lv_obj_get_group(obj);
            if (lv_indev_get_type(lv_indev_active()) == LV_INDEV_TYPE_ENCODER && lv_group_get_editing(g)) {
                lv_group_set_editing(g, false);
            }
            break;
        }
        case LV_EVENT_KEY:
            on_key(obj, lv_event_get_key(e));
            break;
        case LV_EVENT_REFR_EXT_DRAW_SIZE:
            // The knob can reach past the object's box. The extra draw size makes room for its
            // padding and for what its styles draw around it.
            lv_event_set_ext_draw_size(
                e, lv::knob_pad_max(obj) + 2 + lv_obj_calculate_ext_draw_size(obj, LV_PART_KNOB));
            break;
        case LV_EVENT_DRAW_MAIN:
            draw(obj, lv_event_get_layer(e));
            break;
        default:
            break;
    }
}

}  // namespace

// Being editable lets an encoder enter edit mode on the arc, which the release handler ends.
extern "C" const lv_obj_class_t lv_arc_class = {
    &lv_obj_class,
    arc_constructor,
    nullptr,
    arc_event,
    "lv_arc",
    LV_DPI_DEF,
    LV_DPI_DEF,
    LV_OBJ_CLASS_EDITABLE_TRUE,
    LV_OBJ_CLASS_GROUP_DEF_INHERIT,
    1,
};

namespace lv {

// The smaller side decides: a 100 by 80 object without padding gets radius 40 and its centre 40
// from the left and the top, so spare width stays on the right.
void arc_center(const lv_obj_t* obj, lv_point_t* center, int32_t* radius) {
    const int32_t left = lv_obj_get_style_pad_left(obj, LV_PART_MAIN);
    const int32_t right = lv_obj_get_style_pad_right(obj, LV_PART_MAIN);
    const int32_t top = lv_obj_get_style_pad_top(obj, LV_PART_MAIN);
    const int32_t bottom = lv_obj_get_style_pad_bottom(obj, LV_PART_MAIN);
    const int32_t r =
        std::min(lv_obj_get_width(obj) - left - right, lv_obj_get_height(obj) - top - bottom) / 2;
    *center = {obj->coords.x1 + r + left, obj->coords.y1 + r + top};
    *radius = r;
}

lv_area_t arc_knob_area(const lv_obj_t* obj) {
    const ArcState& arc = arc_state(obj);
    lv_point_t center;
    int32_t r = 0;
    arc_center(obj, &center, &r);
    const int32_t half = lv_obj_get_style_arc_width(obj, LV_PART_INDICATOR) / 2;
    // Moves the knob's centre from the ring's outer edge to the middle of its stroke. With an
    // indicator width of 10, half is 5 and the knob covers 11 pixels before padding, as both edges
    // count.
    r -= half;
    const double rad = (knob_angle(arc) + arc.rotation) * std::numbers::pi / 180.0;
    const auto x = static_cast<int32_t>(std::lround(r * std::cos(rad)));
    const auto y = static_cast<int32_t>(std::lround(r * std::sin(rad)));
    return {center.x + x - lv_obj_get_style_pad_left(obj, LV_PART_KNOB) - half,
            center.y + y - lv_obj_get_style_pad_top(obj, LV_PART_KNOB) - half,
            center.x + x + lv_obj_get_style_pad_right(obj, LV_PART_KNOB) + half,
            center.y + y + lv_obj_get_style_pad_bottom(obj, LV_PART_KNOB) + half};
}

}  // namespace lv

namespace {

// As in the real library, the knob's old and new places are redrawn even when the angle stays as it was.
void invalidate_knob(const lv_obj_t* obj) {
    lv_area_t visible;
    // An object with no visible area needs no redraw, and the knob is cut to what is visible.
    if (!lv::visible_area(obj, &visible)) return;
    const lv_area_t knob = lv::arc_knob_area(obj);
    lv_area_t area;
    if (lv_area_intersect(&area, &visible, &knob)) lv::display_invalidate(lv_obj_get_display(obj), &area);
}

// angle refers to a field of the ArcState that arc_knob_area reads. The first call therefore marks
// the knob's old place and the second its new one, so the assignment has to stay between them.
void set_indicator_angle(lv_obj_t* obj, int32_t& angle, int32_t value) {
    invalidate_knob(obj);
    if (value != angle) {
        angle = value;
        lv_obj_invalidate(obj);
    }
    invalidate_knob(obj);
}

}  // namespace

extern "C" {

lv_obj_t* lv_arc_create(lv_obj_t* parent) {
    return lv::create_obj(&lv_arc_class, parent);
}

void lv_arc_set_start_angle(lv_obj_t* obj, lv_value_precise_t start) {
    set_indicator_angle(obj, arc_state(obj).indic_start, wrap_once(start));
}

void lv_arc_set_end_angle(lv_obj_t* obj, lv_value_precise_t end) {
    set_indicator_angle(obj, arc_state(obj).indic_end, wrap_once(end));
}

void lv_arc_set_angles(lv_obj_t* obj, lv_value_precise_t start, lv_value_precise_t end) {
    lv_arc_set_end_angle(obj, end);
    lv_arc_set_start_angle(obj, start);
}

void lv_arc_set_bg_start_angle(lv_obj_t* obj, lv_value_precise_t start) {
    arc_state(obj).bg_start = wrap_once(start);
    value_update(obj);
    lv_obj_invalidate(obj);
}

void lv_arc_set_bg_end_angle(lv_obj_t* obj, lv_value_precise_t end) {
    arc_state(obj).bg_end = wrap_once(end);
    value_update(obj);
    lv_obj_invalidate(obj);
}

void lv_arc_set_bg_angles(lv_obj_t* obj, lv_value_precise_t start, lv_value_precise_t end) {
    // The indicator is computed twice: first from the new end with the old start, then from both
    // new angles, which gives the final result.
    lv_arc_set_bg_end_angle(obj, end);
    lv_arc_set_bg_start_angle(obj, start);
}

void lv_arc_set_rotation(lv_obj_t* obj, int32_t rotation) {
    arc_state(obj).rotation = rotation;
    lv_obj_invalidate(obj);
}

void lv_arc_set_mode(lv_obj_t* obj, lv_arc_mode_t type) {
    ArcState& arc = arc_state(obj);
    const int32_t value = arc.value;
    arc.mode = type;
    arc.value = -1;  // forces the update below
    const int32_t bg_end = bg_end_unwrapped(arc);
    switch (type) {
        // Places the end that the new mode keeps fixed; in symmetrical mode both ends meet in the
        // middle. The moving end follows from lv_arc_set_value below.
        case LV_ARC_MODE_SYMMETRICAL:
            lv_arc_set_start_angle(obj, (arc.bg_start + bg_end) / 2);
            lv_arc_set_end_angle(obj, (arc.bg_start + bg_end) / 2);
            break;
        case LV_ARC_MODE_REVERSE:
            lv_arc_set_end_angle(obj, arc.bg_end);
            break;
        default:
            lv_arc_set_start_angle(obj, arc.bg_start);
            break;
    }
    // With no value, the marker is put back and the angles set above stand.
    if (value == kValueUnset) {
        arc.value = kValueUnset;
        return;
    }
    lv_arc_set_value(obj, value);
}

// Clamps, and returns early when nothing changes. It sends no event: drag and on_key do that
// themselves, so a value set by the program stays silent.
void lv_arc_set_value(lv_obj_t* obj, int32_t value) {
    ArcState& arc = arc_state(obj);
    value = std::clamp(value, arc.min_value, arc.max_value);
    if (arc.value == value) return;
    arc.value = value;
    value_update(obj);
}

void lv_arc_set_range(lv_obj_t* obj, int32_t min, int32_t max) {
    ArcState& arc = arc_state(obj);
    if (min > max) std::swap(min, max);
    if (arc.min_value == min && arc.max_value == max) return;
    arc.min_value = min;
    arc.max_value = max;
    // The clamp also turns an unset value into min in the default case, after which the indicator
    // follows the value.
    arc.value = std::clamp(arc.value, min, max);
    value_update(obj);
}

// The angle is returned as stored, after wrapping and without the rotation.
lv_value_precise_t lv_arc_get_angle_start(lv_obj_t* obj) {
    return arc_state(obj).indic_start;
}

lv_value_precise_t lv_arc_get_angle_end(lv_obj_t* obj) {
    return arc_state(obj).indic_end;
}

lv_value_precise_t lv_arc_get_bg_angle_start(lv_obj_t* obj) {
    return arc_state(obj).bg_start;
}

lv_value_precise_t lv_arc_get_bg_angle_end(lv_obj_t* obj) {
    return arc_state(obj).bg_end;
}

// Reads as INT16_MIN while no value has been set.
int32_t lv_arc_get_value(const lv_obj_t* obj) {
    return arc_state(obj).value;
}

int32_t lv_arc_get_min_value(const lv_obj_t* obj) {
    return arc_state(obj).min_value;
}

int32_t lv_arc_get_max_value(const lv_obj_t* obj) {
    return arc_state(obj).max_value;
}

lv_arc_mode_t lv_arc_get_mode(const lv_obj_t* obj) {
    return arc_state(obj).mode;
}

int32_t lv_arc_get_rotation(const lv_obj_t* obj) {
    return arc_state(obj).rotation;
}

}  // extern "C"
