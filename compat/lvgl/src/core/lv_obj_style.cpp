/*
 * Resolves the value of a style property for an object and maintains its list of styles. A lookup
 * tries the object itself, then for inherited properties its MAIN part and the ancestors, and ends
 * in default_value, so the caller gets a value even if no style sets one. The order of the list
 * decides ties: local entries stay ahead of added ones, and newer added ones ahead of older.
 * Changes to one object end in style_changed, while a shared style that was edited in place is
 * announced through lv_obj_report_style_change.
 */
#include <algorithm>
#include <optional>

#include "core/lv_global.h"
#include "core/lv_obj_class_private.h"
#include "core/lv_obj_private.h"
#include "display/lv_display_private.h"
#include "misc/lv_style_private.h"
#include "misc/lv_style_props.h"

namespace {

// A selector packs part and state into one number: 0x020001 is part 0x020000 in state 0x0001.
constexpr lv_style_selector_t kPartMask = 0xFF0000;
constexpr lv_style_selector_t kStateMask = 0x00FFFF;

// A local entry owns its style, an added one only points at the caller's.
const lv_style_t* style_of(const lv::StyleEntry& entry) {
    return entry.local ? entry.local.get() : entry.style;
}

// A running transition of the part first; then, among the entries of the part whose state has no bit
// outside state, the highest state wins; ties go to the earlier entry.
std::optional<lv_style_value_t> find_prop(const lv_obj_t* obj, lv_part_t part, lv_style_prop_t prop,
                                          lv_state_t state, bool with_transitions) {
    part &= kPartMask;
    if (with_transitions) {
        for (const auto& t : obj->transitions) {
            if (t->part == part && t->prop == prop) return t->now;
        }
    }
    std::optional<lv_style_value_t> best;
    // Starts below 0 so that an entry for state 0 can win.
    int32_t best_state = -1;
    for (const auto& entry : obj->styles) {
        if ((entry.selector & kPartMask) != part) continue;
        const auto entry_state = static_cast<int32_t>(entry.selector & kStateMask);
        // For an object in state 0x3, entries for 0x1 and 0x2 both qualify and 0x2 wins, while one
        // for 0x4 does not.
        if ((entry_state & ~state) != 0 || entry_state <= best_state) continue;
        const lv_style_t* style = style_of(entry);
        lv_style_value_t value;
        // best changes only when the property is found, so an entry for a higher state that does
        // not set it leaves the value of a lower one in force.
        if (!lv::style_sets(style, prop) || lv_style_get_prop(style, prop, &value) != LV_STYLE_RES_FOUND)
            continue;
        best = value;
        best_state = entry_state;
        // No qualifying entry can rank above the full state, so the search can stop.
        if (entry_state == state) break;
    }
    return best;
}

// A size of 0 means that the class leaves the choice to its base class, so the nearest class with
// a size decides.
int32_t class_size(const lv_obj_class_t* c, bool width) {
    for (; c; c = c->base_class) {
        const int32_t size = width ? c->width_def : c->height_def;
        if (size != 0) return size;
    }
    return 0;
}

// The class's size is the default of the MAIN part only; other parts (a scrollbar, a chart's points) have 0.
lv_style_value_t default_value(const lv_obj_t* obj, lv_part_t part, lv_style_prop_t prop) {
    // Zero is the default of whatever the switch does not list; the background opacity is one of
    // these, so a background stays transparent until a style sets it.
    lv_style_value_t value{};
    const bool main = (part & kPartMask) == LV_PART_MAIN;
    switch (prop) {
        case LV_STYLE_WIDTH:
            value.num = main ? class_size(obj->class_p, true) : 0;
            break;
        case LV_STYLE_HEIGHT:
            value.num = main ? class_size(obj->class_p, false) : 0;
            break;
        // With a default of 0 the maximum would squash each object that does not set one.
        case LV_STYLE_MAX_WIDTH:
        case LV_STYLE_MAX_HEIGHT:
            value.num = LV_COORD_MAX;
            break;
        case LV_STYLE_BG_COLOR:
            value.color = lv_color_white();
            break;
        case LV_STYLE_BORDER_OPA:
        case LV_STYLE_OUTLINE_OPA:
        case LV_STYLE_IMAGE_OPA:
        case LV_STYLE_ARC_OPA:
        case LV_STYLE_TEXT_OPA:
        case LV_STYLE_OPA:
        case LV_STYLE_OPA_LAYERED:
        case LV_STYLE_LINE_OPA:
        case LV_STYLE_SHADOW_OPA:
            value.num = LV_OPA_COVER;
            break;
        case LV_STYLE_BORDER_SIDE:
            value.num = LV_BORDER_SIDE_FULL;
            break;
        case LV_STYLE_TEXT_FONT:
            value.ptr = LV_FONT_DEFAULT;
            break;
        case LV_STYLE_ROTARY_SENSITIVITY:
            value.num = 256;
            break;
        default:
            break;
    }
    return value;
}

// Finds or makes the local entry of a selector. A new one goes to the front, which keeps local
// entries ahead of added styles. The reference points into obj->styles, so use it before that list
// changes again.
lv::StyleEntry& local_entry(lv_obj_t* obj, lv_style_selector_t selector) {
    auto it = std::find_if(obj->styles.begin(), obj->styles.end(),
                           [&](const lv::StyleEntry& e) { return e.local && e.selector == selector; });
    if (it != obj->styles.end()) return *it;
    lv::StyleEntry entry;
    // The style holds memory of its own for its properties, so the deleter resets it before
    // freeing the struct.
    entry.local = std::shared_ptr<lv_style_t>(new lv_style_t{}, [](lv_style_t* s) {
        lv_style_reset(s);
        delete s;
    });
    entry.selector = selector;
    return lv::push_front(obj->styles, std::move(entry));
}

// Objects hear of their style changes, but not while they are being made: their class is not set up yet.
void style_changed(lv_obj_t* obj) {
    lv::obj_changed(obj);
    if (!obj->constructing) lv_obj_send_event(obj, LV_EVENT_STYLE_CHANGED, nullptr);
}

// Marks whole screens instead of looking for affected objects; no STYLE_CHANGED event is sent from
// here.
void restyle_all() {
    for (lv_display_t* disp : lv::global().displays) {
        for (lv_obj_t* screen : disp->screens) screen->layout_dirty = true;
        lv::display_invalidate(disp, nullptr);
    }
}

}  // namespace

namespace lv {

lv_style_value_t style_value(const lv_obj_t* obj, lv_part_t part, lv_style_prop_t prop, lv_state_t state,
                             bool with_transitions) {
    if (auto value = find_prop(obj, part, prop, state, with_transitions)) return *value;
    if (lv::prop_is_inherited(prop)) {
        // Another part asks MAIN of its own object, in the same state, before the parents are
        // tried.
        if ((part & kPartMask) != LV_PART_MAIN) {
            if (auto value = find_prop(obj, LV_PART_MAIN, prop, state, with_transitions)) return *value;
        }
        for (const lv_obj_t* p = obj->parent; p; p = p->parent) {
            // Ancestors answer for their own state and with their running transitions, whatever
            // the caller passed for obj; the nearest one that sets the property wins.
            if (auto value = find_prop(p, LV_PART_MAIN, prop, p->state, true)) return *value;
        }
    }
    return default_value(obj, part, prop);
}

}  // namespace lv

extern "C" {

void lv_obj_add_style(lv_obj_t* obj, const lv_style_t* style, lv_style_selector_t selector) {
    // Adding a style again under the same selector moves it ahead of the other added ones: local,
    // B, A becomes local, A, B, and A now wins ties. The erase must precede the search below,
    // whose iterator it could invalidate.
    std::erase_if(obj->styles, [&](const lv::StyleEntry& e) {
        return !e.local && e.style == style && e.selector == selector;
    });
    auto first_added =
        std::find_if(obj->styles.begin(), obj->styles.end(), [](const auto& e) { return !e.local; });
    lv::StyleEntry entry;
    // Only the pointer is kept, so the style must live as long as this entry does.
    entry.style = style;
    entry.selector = selector;
    obj->styles.insert(first_added, std::move(entry));
    style_changed(obj);
}

void lv_obj_remove_style(lv_obj_t* obj, const lv_style_t* style, lv_style_selector_t selector) {
    const lv_style_selector_t part = selector & kPartMask;
    const lv_style_selector_t state = selector & kStateMask;
    // A null style matches any entry, local ones included. Unless it is LV_STATE_ANY, the state
    // must match exactly: removing for 0x1 leaves an entry for 0x3 in place.
    std::erase_if(obj->styles, [&](const lv::StyleEntry& e) {
        if (style && style_of(e) != style) return false;
        if (part != LV_PART_ANY && (e.selector & kPartMask) != part) return false;
        return state == LV_STATE_ANY || (e.selector & kStateMask) == state;
    });
    style_changed(obj);
}

void lv_obj_remove_style_all(lv_obj_t* obj) {
    // A running transition outranks the styles in find_prop, so it would go on supplying its value
    // after the list is emptied.
    lv::stop_transitions(obj);
    obj->styles.clear();
    style_changed(obj);
}

// The argument is ignored: whichever style changed, the screens of all displays are refreshed.
void lv_obj_report_style_change(lv_style_t*) {
    restyle_all();
}

// Part and property are ignored; the object is treated as changed as a whole.
void lv_obj_refresh_style(lv_obj_t* obj, lv_part_t, lv_style_prop_t) {
    style_changed(obj);
}

void lv_obj_set_local_style_prop(lv_obj_t* obj, lv_style_prop_t prop, lv_style_value_t value,
                                 lv_style_selector_t selector) {
    lv_style_set_prop(local_entry(obj, selector).local.get(), prop, value);
    style_changed(obj);
}

// Returns false, without notifying the object, if the property was not set locally. An entry that
// becomes empty stays in the list, where local_entry finds it again.
bool lv_obj_remove_local_style_prop(lv_obj_t* obj, lv_style_prop_t prop, lv_style_selector_t selector) {
    for (auto& entry : obj->styles) {
        if (entry.local && entry.selector == selector && lv_style_remove_prop(entry.local.get(), prop)) {
            style_changed(obj);
            return true;
        }
    }
    return false;
}

lv_style_value_t lv_obj_get_style_prop(const lv_obj_t* obj, lv_part_t part, lv_style_prop_t prop) {
    return lv::style_value(obj, part, prop, obj->state, true);
}

void lv_obj_set_style_size(lv_obj_t* obj, int32_t width, int32_t height, lv_style_selector_t selector) {
    lv_obj_set_style_width(obj, width, selector);
    lv_obj_set_style_height(obj, height, selector);
}

void lv_obj_set_style_pad_all(lv_obj_t* obj, int32_t value, lv_style_selector_t selector) {
    lv_obj_set_style_pad_top(obj, value, selector);
    lv_obj_set_style_pad_bottom(obj, value, selector);
    lv_obj_set_style_pad_left(obj, value, selector);
    lv_obj_set_style_pad_right(obj, value, selector);
}

void lv_obj_set_style_pad_hor(lv_obj_t* obj, int32_t value, lv_style_selector_t selector) {
    lv_obj_set_style_pad_left(obj, value, selector);
    lv_obj_set_style_pad_right(obj, value, selector);
}

void lv_obj_set_style_pad_ver(lv_obj_t* obj, int32_t value, lv_style_selector_t selector) {
    lv_obj_set_style_pad_top(obj, value, selector);
    lv_obj_set_style_pad_bottom(obj, value, selector);
}

void lv_obj_set_style_pad_gap(lv_obj_t* obj, int32_t value, lv_style_selector_t selector) {
    lv_obj_set_style_pad_row(obj, value, selector);
    lv_obj_set_style_pad_column(obj, value, selector);
}

lv_opa_t lv_obj_get_style_opa_recursive(const lv_obj_t* obj, lv_part_t part) {
    // Held in 32 bits because the product of two opacities can reach 65025. An opacity of 200
    // below a parent with 128 gives 200 * 128 / 255 = 100.
    uint32_t opa = lv_obj_get_style_opa(obj, part);
    // A part is also faded by its own object; MAIN only by the ancestors.
    const lv_obj_t* o = part == LV_PART_MAIN ? lv_obj_get_parent(obj) : obj;
    // Further factors can only lower the result, so the climb stops once it has fallen to
    // LV_OPA_MIN, which is then returned as fully transparent.
    for (; o && opa > LV_OPA_MIN; o = lv_obj_get_parent(o))
        opa = opa * lv_obj_get_style_opa(o, LV_PART_MAIN) / 255;
    return opa <= LV_OPA_MIN ? lv_opa_t{LV_OPA_TRANSP} : static_cast<lv_opa_t>(opa);
}

}  // extern "C"
