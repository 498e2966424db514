/*
 * Supplies the single table of style properties and the conversions between their C++ types and
 * the one value type that styles store. The table is a macro taking another macro, so each user
 * decides what an entry turns into: code, table slots or anything else. An entry's type column
 * picks the branch in to_value and from_value at compile time, which ties the table to these
 * templates. A getter and setter for one property must therefore use the same type.
 */
#pragma once

// Every style property once: name, id, value type and whether objects inherit it from their parent.
#include <type_traits>

#include "lvgl.h"

// PROP_ is applied to each row with no separator, so the macro passed in must supply its own
// semicolons or braces. The name column forms function names such as lv_style_set_width, while the
// id column is pasted after LV_STYLE_ and must name an existing constant. A new row needs both
// spellings, a type that the conversions below accept, and the inheritance flag. The rows need not
// follow id order, because users index by id. Each row but the last ends in a backslash; a missing
// one cuts the list short.
#define LV_STYLE_PROP_LIST(PROP_)                                                 \
    PROP_(width, WIDTH, int32_t, false)                                           \
    PROP_(min_width, MIN_WIDTH, int32_t, false)                                   \
    PROP_(max_width, MAX_WIDTH, int32_t, false)                                   \
    PROP_(height, HEIGHT, int32_t, false)                                         \
    PROP_(min_height, MIN_HEIGHT, int32_t, false)                                 \
    PROP_(max_height, MAX_HEIGHT, int32_t, false)                                 \
    PROP_(x, X, int32_t, false)                                                   \
    PROP_(y, Y, int32_t, false)                                                   \
    PROP_(align, ALIGN, lv_align_t, false)                                        \
    PROP_(translate_x, TRANSLATE_X, int32_t, false)                               \
    PROP_(translate_y, TRANSLATE_Y, int32_t, false)                               \
    PROP_(radius, RADIUS, int32_t, false)                                         \
    PROP_(clip_corner, CLIP_CORNER, bool, false)                                  \
    PROP_(pad_top, PAD_TOP, int32_t, false)                                       \
    PROP_(pad_bottom, PAD_BOTTOM, int32_t, false)                                 \
    PROP_(pad_left, PAD_LEFT, int32_t, false)                                     \
    PROP_(pad_right, PAD_RIGHT, int32_t, false)                                   \
    PROP_(pad_row, PAD_ROW, int32_t, false)                                       \
    PROP_(pad_column, PAD_COLUMN, int32_t, false)                                 \
    PROP_(margin_top, MARGIN_TOP, int32_t, false)                                 \
    PROP_(margin_bottom, MARGIN_BOTTOM, int32_t, false)                           \
    PROP_(margin_left, MARGIN_LEFT, int32_t, false)                               \
    PROP_(margin_right, MARGIN_RIGHT, int32_t, false)                             \
    PROP_(bg_color, BG_COLOR, lv_color_t, false)                                  \
    PROP_(bg_opa, BG_OPA, lv_opa_t, false)                                        \
    PROP_(border_color, BORDER_COLOR, lv_color_t, false)                          \
    PROP_(border_opa, BORDER_OPA, lv_opa_t, false)                                \
    PROP_(border_width, BORDER_WIDTH, int32_t, false)                             \
    PROP_(border_side, BORDER_SIDE, lv_border_side_t, false)                      \
    PROP_(outline_width, OUTLINE_WIDTH, int32_t, false)                           \
    PROP_(outline_color, OUTLINE_COLOR, lv_color_t, false)                        \
    PROP_(outline_opa, OUTLINE_OPA, lv_opa_t, false)                              \
    PROP_(outline_pad, OUTLINE_PAD, int32_t, false)                               \
    PROP_(image_opa, IMAGE_OPA, lv_opa_t, false)                                  \
    PROP_(line_width, LINE_WIDTH, int32_t, false)                                 \
    PROP_(line_color, LINE_COLOR, lv_color_t, false)                              \
    PROP_(arc_width, ARC_WIDTH, int32_t, false)                                   \
    PROP_(arc_rounded, ARC_ROUNDED, bool, false)                                  \
    PROP_(arc_color, ARC_COLOR, lv_color_t, false)                                \
    PROP_(arc_opa, ARC_OPA, lv_opa_t, false)                                      \
    PROP_(text_color, TEXT_COLOR, lv_color_t, true)                               \
    PROP_(text_opa, TEXT_OPA, lv_opa_t, true)                                     \
    PROP_(text_font, TEXT_FONT, const lv_font_t*, true)                           \
    PROP_(text_letter_space, TEXT_LETTER_SPACE, int32_t, true)                    \
    PROP_(text_line_space, TEXT_LINE_SPACE, int32_t, true)                        \
    PROP_(text_decor, TEXT_DECOR, lv_text_decor_t, true)                          \
    PROP_(text_align, TEXT_ALIGN, lv_text_align_t, true)                          \
    PROP_(opa, OPA, lv_opa_t, false)                                              \
    PROP_(anim_duration, ANIM_DURATION, uint32_t, false)                          \
    PROP_(layout, LAYOUT, uint16_t, false)                                        \
    PROP_(flex_flow, FLEX_FLOW, lv_flex_flow_t, false)                            \
    PROP_(flex_main_place, FLEX_MAIN_PLACE, lv_flex_align_t, false)               \
    PROP_(flex_cross_place, FLEX_CROSS_PLACE, lv_flex_align_t, false)             \
    PROP_(flex_track_place, FLEX_TRACK_PLACE, lv_flex_align_t, false)             \
    PROP_(flex_grow, FLEX_GROW, uint8_t, false)                                   \
    PROP_(rotary_sensitivity, ROTARY_SENSITIVITY, uint32_t, false)                \
    PROP_(opa_layered, OPA_LAYERED, lv_opa_t, false)                              \
    PROP_(line_opa, LINE_OPA, lv_opa_t, false)                                    \
    PROP_(line_rounded, LINE_ROUNDED, bool, false)                                \
    PROP_(image_recolor, IMAGE_RECOLOR, lv_color_t, false)                        \
    PROP_(image_recolor_opa, IMAGE_RECOLOR_OPA, lv_opa_t, false)                  \
    PROP_(border_post, BORDER_POST, bool, false)                                  \
    PROP_(transform_width, TRANSFORM_WIDTH, int32_t, false)                       \
    PROP_(transform_height, TRANSFORM_HEIGHT, int32_t, false)                     \
    PROP_(shadow_width, SHADOW_WIDTH, int32_t, false)                             \
    PROP_(shadow_offset_x, SHADOW_OFFSET_X, int32_t, false)                       \
    PROP_(shadow_offset_y, SHADOW_OFFSET_Y, int32_t, false)                       \
    PROP_(shadow_spread, SHADOW_SPREAD, int32_t, false)                           \
    PROP_(shadow_color, SHADOW_COLOR, lv_color_t, false)                          \
    PROP_(shadow_opa, SHADOW_OPA, lv_opa_t, false)                                \
    PROP_(color_filter_dsc, COLOR_FILTER_DSC, const lv_color_filter_dsc_t*, true) \
    PROP_(color_filter_opa, COLOR_FILTER_OPA, lv_opa_t, true)                     \
    PROP_(transition, TRANSITION, const lv_style_transition_dsc_t*, false)

namespace lv {

// Wraps a typed value for storage. The branch depends only on T, so the type must be the one in
// the property's row; from_value mirrors the choice.
template <class T>
lv_style_value_t to_value(T v) {
    lv_style_value_t value{};
    if constexpr (std::is_same_v<T, lv_color_t>) {
        value.color = v;
    } else if constexpr (std::is_pointer_v<T>) {
        // Only the address is stored. A font, colour filter or transition descriptor must stay
        // alive as long as a style refers to it.
        value.ptr = v;
    } else {
        // Integers, enums and bool share the signed 32-bit member: true becomes 1 and an opacity
        // of 255 stays 255. An unsigned 0xFFFFFFFF is held as -1 and comes back unchanged when
        // from_value casts it to uint32_t.
        value.num = static_cast<int32_t>(v);
    }
    return value;
}

// T cannot be deduced from the argument, so callers name it, as in from_value<int32_t>(v). It has
// to match the type used when storing: asking for a number where a colour was written would read
// the wrong member.
template <class T>
T from_value(lv_style_value_t v) {
    if constexpr (std::is_same_v<T, lv_color_t>) {
        return v.color;
    } else if constexpr (std::is_pointer_v<T>) {
        // The stored pointer has lost its type, so this cast trusts T to be what was put in;
        // nothing checks it at run time.
        return static_cast<T>(v.ptr);
    } else {
        // Narrow types keep only what fits: a stored 300 read as uint8_t gives 44. Values that
        // went in through to_value with the same type are not affected.
        return static_cast<T>(v.num);
    }
}

// Answers from the inherit column of the list, and gives false for ids outside it.
bool prop_is_inherited(lv_style_prop_t prop);

}  // namespace lv
