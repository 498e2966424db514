/*
 * Expands LV_STYLE_PROP_LIST twice: into a table of inherited properties, and into a style setter,
 * a local object setter and an object getter for each entry. Adding a property to the list thus
 * produces all of them.
 */
#include "misc/lv_style_props.h"

#include <array>

namespace {

// Built at compile time and indexed by property id; ids absent from the list stay false.
constexpr std::array<bool, LV_STYLE_LAST_BUILT_IN_PROP + 1> kInherited = [] {
    std::array<bool, LV_STYLE_LAST_BUILT_IN_PROP + 1> table{};
#define LV_MARK_INHERITED(name, id, type, inherit) table[LV_STYLE_##id] = inherit;
    LV_STYLE_PROP_LIST(LV_MARK_INHERITED)
#undef LV_MARK_INHERITED
    return table;
}();

}  // namespace

namespace lv {

bool prop_is_inherited(lv_style_prop_t prop) {
    // The bound check comes first, so ids beyond the built-in range count as not inherited.
    return prop < kInherited.size() && kInherited[prop];
}

}  // namespace lv

// Both setters convert through lv::to_value and the getter through lv::from_value with the same
// type, so a value is read from the member it was written to.
#define LV_DEFINE_STYLE_PROP(name, id, type, inherit)                                                  \
    extern "C" void lv_style_set_##name(lv_style_t* style, type value) {                               \
        lv_style_set_prop(style, LV_STYLE_##id, lv::to_value(value));                                  \
    }                                                                                                  \
    extern "C" void lv_obj_set_style_##name(lv_obj_t* obj, type value, lv_style_selector_t selector) { \
        lv_obj_set_local_style_prop(obj, LV_STYLE_##id, lv::to_value(value), selector);                \
    }                                                                                                  \
    extern "C" type lv_obj_get_style_##name(const lv_obj_t* obj, lv_part_t part) {                     \
        return lv::from_value<type>(lv_obj_get_style_prop(obj, part, LV_STYLE_##id));                  \
    }

LV_STYLE_PROP_LIST(LV_DEFINE_STYLE_PROP)
#undef LV_DEFINE_STYLE_PROP
