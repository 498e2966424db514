// Style transitions: on a state change, the properties a transition names move to their new values over
// time instead of jumping.
#include <algorithm>
#include <utility>

#include "core/lv_obj_private.h"

namespace {

constexpr lv_part_t kPartMask = 0xFF0000;

bool is_colour(lv_style_prop_t prop) {
    switch (prop) {
        case LV_STYLE_BG_COLOR:
        case LV_STYLE_BORDER_COLOR:
        case LV_STYLE_OUTLINE_COLOR:
        case LV_STYLE_SHADOW_COLOR:
        case LV_STYLE_LINE_COLOR:
        case LV_STYLE_ARC_COLOR:
        case LV_STYLE_TEXT_COLOR:
        case LV_STYLE_IMAGE_RECOLOR:
            return true;
        default:
            return false;
    }
}

// Values that cannot be in between: they switch when the transition ends.
bool is_discrete(lv_style_prop_t prop) {
    switch (prop) {
        case LV_STYLE_TEXT_FONT:
        case LV_STYLE_TRANSITION:
        case LV_STYLE_BORDER_SIDE:
        case LV_STYLE_BORDER_POST:
        case LV_STYLE_ALIGN:
        case LV_STYLE_LAYOUT:
            return true;
        default:
            return false;
    }
}

bool same(lv_style_prop_t prop, lv_style_value_t a, lv_style_value_t b) {
    if (is_colour(prop)) return lv_color_eq(a.color, b.color);
    if (prop == LV_STYLE_COLOR_FILTER_DSC || is_discrete(prop)) return a.ptr == b.ptr && a.num == b.num;
    return a.num == b.num;
}

// The value at step v of 0...255.
lv_style_value_t between(const lv::Transition& t, int32_t v) {
    if (is_colour(t.prop)) {
        lv_style_value_t out{};
        out.color = lv_color_mix(t.end.color, t.start.color, static_cast<uint8_t>(std::clamp(v, 0, 255)));
        return out;
    }
    if (t.prop == LV_STYLE_COLOR_FILTER_DSC) {
        // Fading a filter in or out keeps the filter that exists; its opacity does the fading.
        if (!t.start.ptr) return t.end;
        if (!t.end.ptr) return t.start;
        return v < 128 ? t.start : t.end;
    }
    if (is_discrete(t.prop)) return v < 255 ? t.start : t.end;
    if (v <= 0) return t.start;
    if (v >= 255) return t.end;
    lv_style_value_t out{};
    out.num = t.start.num + static_cast<int32_t>((int64_t{t.end.num} - t.start.num) * v / 255);
    return out;
}

void step(void* var, int32_t v) {
    auto* t = static_cast<lv::Transition*>(var);
    const lv_style_value_t next = between(*t, v);
    if (same(t->prop, next, t->now)) return;
    t->now = next;
    lv::obj_changed(t->obj);
}

// The animation is gone (ended or deleted): the transition goes with it.
void finished(lv_anim_t* a) {
    auto* t = static_cast<lv::Transition*>(a->var);
    lv_obj_t* obj = t->obj;
    auto& list = obj->transitions;
    const auto it = std::find_if(list.begin(), list.end(), [&](const auto& p) { return p.get() == t; });
    if (it == list.end()) return;
    const bool changes = !same(t->prop, t->now, lv::style_value(obj, t->part, t->prop, obj->state, false));
    list.erase(it);
    if (changes) lv::obj_changed(obj);
}

lv::Transition* running(lv_obj_t* obj, lv_part_t part, lv_style_prop_t prop) {
    for (const auto& t : obj->transitions) {
        if (t->part == part && t->prop == prop) return t.get();
    }
    return nullptr;
}

void start(lv_obj_t* obj, lv_part_t part, lv_style_prop_t prop, lv_state_t prev,
           const lv_style_transition_dsc_t& dsc) {
    // From what shows now (a transition still on its way included) to the new state's value.
    const lv_style_value_t from = lv::style_value(obj, part, prop, prev, true);
    const lv_style_value_t to = lv::style_value(obj, part, prop, obj->state, false);
    if (lv::Transition* old = running(obj, part, prop)) lv_anim_delete(old, step);
    if (same(prop, from, to)) return;
    auto owned = std::make_unique<lv::Transition>(lv::Transition{obj, part, prop, from, to, from});
    lv::Transition* t = owned.get();
    obj->transitions.push_back(std::move(owned));
    lv_anim_t a;
    lv_anim_init(&a);
    lv_anim_set_var(&a, t);
    lv_anim_set_exec_cb(&a, step);
    lv_anim_set_values(&a, 0, 255);
    lv_anim_set_duration(&a, dsc.time);
    lv_anim_set_delay(&a, dsc.delay);
    lv_anim_set_path_cb(&a, dsc.path_xcb ? dsc.path_xcb : lv_anim_path_linear);
    lv_anim_set_deleted_cb(&a, finished);
    lv_anim_start(&a);
}

}  // namespace

namespace lv {

void start_transitions(lv_obj_t* obj, lv_state_t prev) {
    lv_part_t parts[16];
    size_t count = 0;
    for (const StyleEntry& e : obj->styles) {
        const lv_part_t part = e.selector & kPartMask;
        if (std::find(parts, parts + count, part) == parts + count && count < std::size(parts))
            parts[count++] = part;
    }
    for (size_t i = 0; i < count; ++i) {
        const auto* dsc = static_cast<const lv_style_transition_dsc_t*>(
            style_value(obj, parts[i], LV_STYLE_TRANSITION, obj->state, false).ptr);
        if (!dsc || !dsc->props) continue;
        for (const lv_style_prop_t* p = dsc->props; *p != LV_STYLE_PROP_INV; ++p)
            start(obj, parts[i], *p, prev, *dsc);
    }
}

void stop_transitions(lv_obj_t* obj) {
    // The deleted callbacks find the list empty; the transitions go when the moved list does.
    auto list = std::move(obj->transitions);
    obj->transitions.clear();
    for (const auto& t : list) lv_anim_delete(t.get(), step);
}

}  // namespace lv
