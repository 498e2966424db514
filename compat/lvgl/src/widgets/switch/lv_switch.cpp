/*
 * Draws an on/off switch whose knob slides between the two ends of its box. The CHECKED state says
 * where the knob belongs, and anim_state holds its position on the way there. VALUE_CHANGED makes
 * trigger_anim start an animation, which writes anim_state through anim_exec and asks for a redraw
 * at each step; anim_done then returns it to idle. switch_knob_area turns either source into
 * coordinates for the drawing.
 */
#include <cstdlib>
#include <memory>

#include "core/lv_obj_class_private.h"
#include "core/lv_obj_private.h"
#include "widgets/lv_knob_private.h"
#include "widgets/switch/lv_switch_private.h"

namespace {

// Lies outside 0 to kAnimEnd, so it cannot be mistaken for a knob position.
constexpr int32_t kAnimIdle = -1;
constexpr int32_t kAnimEnd = 256;

struct SwitchState : lv::WidgetState {
    int32_t anim_state = kAnimIdle;  // 0 (left) ... kAnimEnd (right) while the knob moves
};

SwitchState& switch_state(const lv_obj_t* obj) {
    return static_cast<SwitchState&>(*obj->widget);
}

void switch_constructor(const lv_obj_class_t*, lv_obj_t* obj) {
    obj->widget = std::make_unique<SwitchState>();
    // A drag must not scroll the switch's content; CHECKABLE lets a click toggle CHECKED.
    obj->flags &= ~static_cast<uint32_t>(LV_OBJ_FLAG_SCROLLABLE);
    obj->flags |= LV_OBJ_FLAG_CHECKABLE | LV_OBJ_FLAG_SCROLL_ON_FOCUS;
}

void anim_exec(void* obj, int32_t v) {
    switch_state(static_cast<lv_obj_t*>(obj)).anim_state = v;
    lv_obj_invalidate(static_cast<lv_obj_t*>(obj));
}

void anim_done(lv_anim_t* a) {
    // From here on the position follows CHECKED again, and the redraw shows the knob at its end.
    anim_exec(a->var, kAnimIdle);
}

// Slides the knob to the side CHECKED now asks for, from where it is.
void trigger_anim(lv_obj_t* obj) {
    const auto full = static_cast<int32_t>(lv_obj_get_style_anim_duration(obj, LV_PART_MAIN));
    // Without a duration anim_state is not touched, and an idle knob jumps at the next redraw.
    if (full <= 0) return;
    const bool checked = lv_obj_has_state(obj, LV_STATE_CHECKED);
    const int32_t state = switch_state(obj).anim_state;
    // CHECKED has already changed here, so an idle knob starts at the side opposite to its new
    // state; a moving one turns round where it is.
    const int32_t from = state != kAnimIdle ? state : (checked ? 0 : kAnimEnd);
    const int32_t to = checked ? kAnimEnd : 0;
    // Leaves a single animation writing anim_state.
    lv_anim_delete(obj, anim_exec);
    lv_anim_t a;
    lv_anim_init(&a);
    lv_anim_set_var(&a, obj);
    lv_anim_set_exec_cb(&a, anim_exec);
    lv_anim_set_values(&a, from, to);
    lv_anim_set_completed_cb(&a, anim_done);
    // The time shrinks with the distance left, which keeps the speed even: with 200 ms for the
    // full way, going from 64 to 256 takes 200 * 192 / 256 = 150 ms.
    lv_anim_set_duration(&a, static_cast<uint32_t>(full * std::abs(from - to) / kAnimEnd));
    lv_anim_start(&a);
}

// The indicator over the content box, then the knob.
void draw(lv_obj_t* obj, lv_layer_t* layer) {
    lv_area_t indic = obj->coords;
    indic.x1 += lv_obj_get_style_pad_left(obj, LV_PART_MAIN);
    indic.x2 -= lv_obj_get_style_pad_right(obj, LV_PART_MAIN);
    indic.y1 += lv_obj_get_style_pad_top(obj, LV_PART_MAIN);
    indic.y2 -= lv_obj_get_style_pad_bottom(obj, LV_PART_MAIN);
    lv_draw_rect_dsc_t dsc;
    lv_draw_rect_dsc_init(&dsc);
    lv_obj_init_draw_rect_dsc(obj, LV_PART_INDICATOR, &dsc);
    lv_draw_rect(layer, &dsc, &indic);
    lv_draw_rect_dsc_init(&dsc);
    lv_obj_init_draw_rect_dsc(obj, LV_PART_KNOB, &dsc);
    const lv_area_t knob = lv::switch_knob_area(obj);
    lv_draw_rect(layer, &dsc, &knob);
}

int32_t knob_ext_draw_size(lv_obj_t* obj) {
    // Unlike the slider's knob, this one stays inside the box, so only paddings and style effects
    // reach out.
    return lv::knob_pad_max(obj) + 2 + lv_obj_calculate_ext_draw_size(obj, LV_PART_KNOB);
}

void switch_event(const lv_obj_class_t*, lv_event_t* e) {
    if (lv_obj_event_base(&lv_switch_class, e) != LV_RESULT_OK) return;
    lv_obj_t* obj = lv_event_get_current_target_obj(e);
    switch (lv_event_get_code(e)) {
        case LV_EVENT_VALUE_CHANGED:
            trigger_anim(obj);
            lv_obj_invalidate(obj);
            break;
        case LV_EVENT_REFR_EXT_DRAW_SIZE:
            lv_event_set_ext_draw_size(e, knob_ext_draw_size(obj));
            break;
        case LV_EVENT_DRAW_MAIN:
            draw(obj, lv_event_get_layer(e));
            break;
        default:
            break;
    }
}

}  // namespace

// The default size scales with the display density: an LV_DPI_DEF of 130 gives 52 x 30.
extern "C" const lv_obj_class_t lv_switch_class = {
    &lv_obj_class,
    switch_constructor,
    nullptr,
    switch_event,
    "lv_switch",
    (4 * LV_DPI_DEF) / 10,
    (4 * LV_DPI_DEF) / 17,
    LV_OBJ_CLASS_EDITABLE_INHERIT,
    LV_OBJ_CLASS_GROUP_DEF_TRUE,
    1,
};

namespace lv {

// The knob is as wide as the switch is high. At 50 x 24 it can travel 26 pixels, and an anim_state
// of 128 puts it at 26 * 128 / 256 = 13.
lv_area_t switch_knob_area(const lv_obj_t* obj) {
    const int32_t knob = lv_obj_get_height(obj);
    const int32_t travel = lv_obj_get_width(obj) - knob;
    const int32_t state = switch_state(obj).anim_state;
    int32_t x = 0;
    if (state != kAnimIdle) {
        x = travel * state / kAnimEnd;
    } else if (lv_obj_has_state(obj, LV_STATE_CHECKED)) {
        x = travel;
    }
    // A height of 0 would put x2 left of x1; the check keeps the area one pixel wide.
    lv_area_t area{obj->coords.x1 + x, obj->coords.y1, obj->coords.x1 + x + (knob > 0 ? knob - 1 : 0),
                   obj->coords.y2};
    area.x1 -= lv_obj_get_style_pad_left(obj, LV_PART_KNOB);
    area.x2 += lv_obj_get_style_pad_right(obj, LV_PART_KNOB);
    area.y1 -= lv_obj_get_style_pad_top(obj, LV_PART_KNOB);
    area.y2 += lv_obj_get_style_pad_bottom(obj, LV_PART_KNOB);
    return area;
}

}  // namespace lv

extern "C" lv_obj_t* lv_switch_create(lv_obj_t* parent) {
    return lv::create_obj(&lv_switch_class, parent);
}
