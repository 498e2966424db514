/*
 * Draws a bar whose indicator spans from a start value to a current value, either of which can
 * move with an animation. The setters clamp a value and store it at once, while BarAnim holds the
 * progress of the drawing towards it. On a draw event, bar_indicator_area turns the stored or
 * animated values into a rectangle inside the padding, allowing for orientation, reversal and
 * symmetrical mode. The setters keep min_value <= start_value <= cur_value <= max_value, which the
 * clamps and the drawing rely on.
 */
#include <algorithm>
#include <memory>
#include <optional>

#include "core/lv_obj_class_private.h"
#include "core/lv_obj_private.h"
#include "draw/sw/lv_draw_sw_mask.h"
#include "widgets/bar/lv_bar_private.h"

namespace {

using lv::BarAnim;
using lv::BarState;

void bar_constructor(const lv_obj_class_t*, lv_obj_t* obj) {
    // State already placed in obj->widget by a class built on the bar is kept. It must derive from
    // BarState, because bar_state casts without a check.
    if (!obj->widget) obj->widget = std::make_unique<BarState>();
    obj->flags &=
        ~static_cast<uint32_t>(LV_OBJ_FLAG_CHECKABLE | LV_OBJ_FLAG_SCROLL_CHAIN | LV_OBJ_FLAG_SCROLLABLE);
}

void draw_indicator(lv_obj_t* obj, lv_layer_t* layer) {
    const lv_area_t area = lv::bar_indicator_area(obj);
    // Equal start and end offsets give an area that ends one pixel before it begins, so nothing is
    // drawn.
    if (area.x2 < area.x1 || area.y2 < area.y1) return;
    lv_draw_rect_dsc_t dsc;
    lv_draw_rect_dsc_init(&dsc);
    lv_obj_init_draw_rect_dsc(obj, LV_PART_INDICATOR, &dsc);
    // An indicator less rounded than the bar would poke out of its corners: the bar's shape cuts it.
    const lv_area_t track = lv::bar_track_area(obj);
    const int32_t bar_radius =
        lv::draw_sw::clamp_radius(obj->coords, lv_obj_get_style_radius(obj, LV_PART_MAIN));
    // The clip is created only when needed and lives until the function returns, so it covers the
    // draw call below.
    std::optional<lv::draw_sw::ScopedRoundClip> clip;
    if (lv::draw_sw::clamp_radius(area, dsc.radius) < bar_radius) clip.emplace(layer, track, bar_radius);
    lv_draw_rect(layer, &dsc, &area);
}

void bar_event(const lv_obj_class_t*, lv_event_t* e) {
    if (lv_obj_event_base(&lv_bar_class, e) != LV_RESULT_OK) return;
    if (lv_event_get_code(e) == LV_EVENT_DRAW_MAIN)
        draw_indicator(lv_event_get_current_target_obj(e), lv_event_get_layer(e));
}

bool animating(const BarAnim& a) {
    return a.state != lv::kBarAnimIdle;
}

// Each animation step only stores its progress and asks for a redraw; the position is worked out
// while drawing.
void anim_exec(BarAnim& a, lv_obj_t* obj, int32_t state) {
    a.state = state;
    lv_obj_invalidate(obj);
}

// The two ends have separate callbacks because lv_anim_delete finds an animation by object and
// callback: restarting one end leaves the other running.
void cur_anim_exec(void* obj, int32_t v) {
    anim_exec(lv::bar_state(static_cast<lv_obj_t*>(obj)).cur_anim, static_cast<lv_obj_t*>(obj), v);
}

void start_anim_exec(void* obj, int32_t v) {
    anim_exec(lv::bar_state(static_cast<lv_obj_t*>(obj)).start_anim, static_cast<lv_obj_t*>(obj), v);
}

// Back at idle, the drawing uses the stored value directly instead of the animation's end points.
void cur_anim_done(lv_anim_t* a) {
    cur_anim_exec(a->var, lv::kBarAnimIdle);
}

void start_anim_done(lv_anim_t* a) {
    start_anim_exec(a->var, lv::kBarAnimIdle);
}

// Stores the value and, with anim, animates the drawn value from where it is drawn now.
void set_with_anim(lv_obj_t* obj, int32_t value, bool cur, lv_anim_enable_t anim) {
    BarState& bar = lv::bar_state(obj);
    int32_t& target = cur ? bar.cur_value : bar.start_value;
    BarAnim& info = cur ? bar.cur_anim : bar.start_anim;
    const lv_anim_exec_xcb_t exec = cur ? cur_anim_exec : start_anim_exec;
    // The old animation goes first, so that it cannot keep writing to the same state.
    lv_anim_delete(obj, exec);
    if (anim == LV_ANIM_OFF) {
        info.state = lv::kBarAnimIdle;
        target = value;
        lv_obj_invalidate(obj);
        return;
    }
    // When idle, the animation starts from the old target, so this must be read before target is
    // overwritten. Getters return the new value at once, while the drawing catches up.
    info.start = animating(info) ? info.end : target;
    info.end = value;
    target = value;
    lv_anim_t a;
    lv_anim_init(&a);
    lv_anim_set_var(&a, obj);
    lv_anim_set_exec_cb(&a, exec);
    lv_anim_set_values(&a, 0, lv::kBarAnimEnd);
    lv_anim_set_completed_cb(&a, cur ? cur_anim_done : start_anim_done);
    lv_anim_set_duration(&a, lv_obj_get_style_anim_duration(obj, LV_PART_MAIN));
    lv_anim_start(&a);
}

// Where a drawn value lies along the indicator's length.
int32_t drawn_offset(const BarState& bar, const BarAnim& a, int32_t value, int32_t length) {
    const int32_t range = bar.max_value - bar.min_value;
    // A range whose ends are equal would divide by zero; the indicator stays empty instead.
    if (range == 0) return 0;
    auto at = [&](int32_t v) { return static_cast<int32_t>(int64_t{length} * (v - bar.min_value) / range); };
    if (!animating(a)) return at(value);
    // Interpolates between pixel offsets, not values. With range 0...100 and length 200, going
    // from 0 to 100 at state 128 gives 200 * 128 / 256 = 100.
    const int32_t from = at(a.start);
    return from + (at(a.end) - from) * a.state / lv::kBarAnimEnd;
}

}  // namespace

extern "C" const lv_obj_class_t lv_bar_class = {
    &lv_obj_class,
    bar_constructor,
    nullptr,
    bar_event,
    "lv_bar",
    LV_DPI_DEF * 2,
    LV_DPI_DEF / 10,
    LV_OBJ_CLASS_EDITABLE_INHERIT,
    LV_OBJ_CLASS_GROUP_DEF_INHERIT,
    1,
};

namespace lv {

BarState& bar_state(const lv_obj_t* obj) {
    return static_cast<BarState&>(*obj->widget);
}

// A square bar counts as horizontal.
bool bar_is_horizontal(const lv_obj_t* obj) {
    return lv_obj_get_width(obj) >= lv_obj_get_height(obj);
}

lv_area_t bar_track_area(const lv_obj_t* obj) {
    lv_area_t area = obj->coords;
    area.x1 += lv_obj_get_style_pad_left(obj, LV_PART_MAIN);
    area.x2 -= lv_obj_get_style_pad_right(obj, LV_PART_MAIN);
    area.y1 += lv_obj_get_style_pad_top(obj, LV_PART_MAIN);
    area.y2 -= lv_obj_get_style_pad_bottom(obj, LV_PART_MAIN);
    return area;
}

lv_area_t bar_indicator_area(const lv_obj_t* obj) {
    const BarState& bar = bar_state(obj);
    lv_area_t area = bar_track_area(obj);
    const bool hor = bar_is_horizontal(obj);
    const int32_t length = hor ? lv_area_get_width(&area) : lv_area_get_height(&area);
    int32_t from = drawn_offset(bar, bar.start_anim, bar.start_value, length);
    int32_t to = drawn_offset(bar, bar.cur_anim, bar.cur_value, length);
    if (lv_bar_is_symmetrical(const_cast<lv_obj_t*>(obj))) {
        // The idle BarAnim keeps the zero point still while the value moves. For -50...50 on 100
        // pixels zero is at 50, so value 20 fills 50 to 70 and -20 fills 30 to 50.
        const int32_t zero = drawn_offset(bar, {}, 0, length);
        from = std::min(zero, to);
        to = std::max(zero, to);
    }
    // Reversed bars fill from the other end; vertical ones from the bottom.
    const bool from_far_end = hor == bar.reversed;
    int32_t& lo = hor ? area.x1 : area.y1;
    int32_t& hi = hor ? area.x2 : area.y2;
    // Both edges are inclusive, hence the one-pixel corrections. On a track from 10 to 109,
    // offsets 0 and 25 fill 85...109 from the far end and 10...34 from the near one.
    if (from_far_end) {
        const int32_t end = hi;
        lo = end - to + 1;
        hi = end - from;
    } else {
        // lo refers to the area's own edge and is overwritten next, so hi needs this copy.
        const int32_t start = lo;
        lo = start + from;
        hi = start + to - 1;
    }
    return area;
}

}  // namespace lv

extern "C" {

lv_obj_t* lv_bar_create(lv_obj_t* parent) {
    return lv::create_obj(&lv_bar_class, parent);
}

// The value is held to the range and never below the start value. The second comparison catches
// requests that clamp to the current value, such as 150 on a bar already at its maximum of 100.
void lv_bar_set_value(lv_obj_t* obj, int32_t value, lv_anim_enable_t anim) {
    BarState& bar = lv::bar_state(obj);
    if (bar.cur_value == value) return;
    value = std::clamp(value, bar.min_value, bar.max_value);
    value = std::max(value, bar.start_value);
    if (bar.cur_value == value) return;
    set_with_anim(obj, value, true, anim);
}

void lv_bar_set_start_value(lv_obj_t* obj, int32_t start_value, lv_anim_enable_t anim) {
    BarState& bar = lv::bar_state(obj);
    if (bar.mode != LV_BAR_MODE_RANGE) return;
    // The upper limit is the current value, so the start cannot pass it.
    start_value = std::clamp(start_value, bar.min_value, bar.cur_value);
    if (bar.start_value == start_value) return;
    set_with_anim(obj, start_value, false, anim);
}

void lv_bar_set_range(lv_obj_t* obj, int32_t min, int32_t max) {
    BarState& bar = lv::bar_state(obj);
    const bool reversed = min > max;
    // The ends are stored in ascending order and the direction separately, so the clamps stay
    // valid. The flag is part of the comparison below because 0...100 and 100...0 differ only in
    // it.
    if (reversed) std::swap(min, max);
    if (bar.min_value == min && bar.max_value == max && bar.reversed == reversed) return;
    bar.min_value = min;
    bar.max_value = max;
    bar.reversed = reversed;
    if (bar.mode != LV_BAR_MODE_RANGE) bar.start_value = min;
    bar.start_value = std::clamp(bar.start_value, min, max);
    bar.cur_value = std::clamp(bar.cur_value, min, max);
    lv_obj_invalidate(obj);
}

void lv_bar_set_mode(lv_obj_t* obj, lv_bar_mode_t mode) {
    BarState& bar = lv::bar_state(obj);
    bar.mode = mode;
    // Outside range mode the bar fills from its minimum, and lv_bar_is_symmetrical tests for
    // exactly that start value.
    if (mode != LV_BAR_MODE_RANGE) bar.start_value = bar.min_value;
    lv_obj_invalidate(obj);
}

int32_t lv_bar_get_value(const lv_obj_t* obj) {
    return lv::bar_state(obj).cur_value;
}

int32_t lv_bar_get_start_value(const lv_obj_t* obj) {
    const BarState& bar = lv::bar_state(obj);
    return bar.mode == LV_BAR_MODE_RANGE ? bar.start_value : bar.min_value;
}

// Gives back the ends as they were passed in: after a range of 100 to 0 this returns 100.
int32_t lv_bar_get_min_value(const lv_obj_t* obj) {
    const BarState& bar = lv::bar_state(obj);
    return bar.reversed ? bar.max_value : bar.min_value;
}

int32_t lv_bar_get_max_value(const lv_obj_t* obj) {
    const BarState& bar = lv::bar_state(obj);
    return bar.reversed ? bar.min_value : bar.max_value;
}

lv_bar_mode_t lv_bar_get_mode(lv_obj_t* obj) {
    return lv::bar_state(obj).mode;
}

bool lv_bar_is_symmetrical(lv_obj_t* obj) {
    const BarState& bar = lv::bar_state(obj);
    return bar.mode == LV_BAR_MODE_SYMMETRICAL && bar.min_value < 0 && bar.max_value > 0 &&
           bar.start_value == bar.min_value;
}

}  // extern "C"
