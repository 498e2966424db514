/*
 * Defines the terms in which looks are described and the container that holds them. States and
 * parts combine into a selector, property ids name what is set, and lv_style_value_t carries the
 * value. A style stores id and value pairs but no selector; that is given when it is added to an
 * object, so one style can serve several parts and states. Initialise a style first, then fill it
 * with the setters, which are typed forms of lv_style_set_prop, then add it. Colour filters and
 * transitions are separate descriptors that a property points to.
 */
#pragma once

// Styles: property values shared by objects, selected by part and state.
#include "lv/lv_anim.h"
#include "lv/lv_color.h"
#include "lv/lv_flex.h"
#include "lv/lv_font.h"
#include "lv/lv_types.h"

#ifdef __cplusplus
extern "C" {
#endif

// States are single bits in the low 16 bits of a selector and can be combined: checked and pressed
// is 0x0001 | 0x0020 = 0x0021. A style applies when the object has all the state bits of its
// selector, so LV_STATE_DEFAULT, with no bits, applies in every state.
enum {
    LV_STATE_DEFAULT = 0x0000,
    LV_STATE_CHECKED = 0x0001,
    LV_STATE_FOCUSED = 0x0002,
    LV_STATE_FOCUS_KEY = 0x0004,
    LV_STATE_EDITED = 0x0008,
    LV_STATE_HOVERED = 0x0010,
    LV_STATE_PRESSED = 0x0020,
    LV_STATE_SCROLLED = 0x0040,
    LV_STATE_DISABLED = 0x0080,
    // Left to the application.
    LV_STATE_USER_1 = 0x1000,
    LV_STATE_USER_2 = 0x2000,
    LV_STATE_USER_3 = 0x4000,
    LV_STATE_USER_4 = 0x8000,
    // Every state bit at once, used as a wildcard when styles are removed, not as a state an
    // object is in.
    LV_STATE_ANY = 0xFFFF,
};

// Parts are numbers in bits 16 to 19, clear of the state bits, and not flags. ORing two of them
// names a different part: 0x010000 | 0x020000 is 0x030000, the knob. Use one part per selector.
enum {
    LV_PART_MAIN = 0x000000,
    LV_PART_SCROLLBAR = 0x010000,
    LV_PART_INDICATOR = 0x020000,
    LV_PART_KNOB = 0x030000,
    LV_PART_SELECTED = 0x040000,
    LV_PART_ITEMS = 0x050000,
    LV_PART_CURSOR = 0x060000,
    // Widgets with parts of their own count up from here in steps of 0x010000 and must stay below
    // LV_PART_ANY, which leaves 0x080000 to 0x0E0000.
    LV_PART_CUSTOM_FIRST = 0x080000,
    LV_PART_ANY = 0x0F0000,
};

// The values up to LV_ALIGN_CENTER place an object inside its reference.
typedef enum {
    LV_ALIGN_DEFAULT = 0,
    LV_ALIGN_TOP_LEFT,
    LV_ALIGN_TOP_MID,
    LV_ALIGN_TOP_RIGHT,
    LV_ALIGN_BOTTOM_LEFT,
    LV_ALIGN_BOTTOM_MID,
    LV_ALIGN_BOTTOM_RIGHT,
    LV_ALIGN_LEFT_MID,
    LV_ALIGN_RIGHT_MID,
    LV_ALIGN_CENTER,
    // From here on the object lies outside the reference object: the first word gives the side,
    // the second how the edges line up along it. OUT_BOTTOM_LEFT is below, with the left edges
    // level.
    LV_ALIGN_OUT_TOP_LEFT,
    LV_ALIGN_OUT_TOP_MID,
    LV_ALIGN_OUT_TOP_RIGHT,
    LV_ALIGN_OUT_BOTTOM_LEFT,
    LV_ALIGN_OUT_BOTTOM_MID,
    LV_ALIGN_OUT_BOTTOM_RIGHT,
    LV_ALIGN_OUT_LEFT_TOP,
    LV_ALIGN_OUT_LEFT_MID,
    LV_ALIGN_OUT_LEFT_BOTTOM,
    LV_ALIGN_OUT_RIGHT_TOP,
    LV_ALIGN_OUT_RIGHT_MID,
    LV_ALIGN_OUT_RIGHT_BOTTOM,
} lv_align_t;

// Flags, so test them with &: HOR is 1 | 2 = 3, VER is 4 | 8 = 12 and ALL is 15.
typedef enum {
    LV_DIR_NONE = 0x00,
    LV_DIR_LEFT = (1 << 0),
    LV_DIR_RIGHT = (1 << 1),
    LV_DIR_TOP = (1 << 2),
    LV_DIR_BOTTOM = (1 << 3),
    LV_DIR_HOR = LV_DIR_LEFT | LV_DIR_RIGHT,
    LV_DIR_VER = LV_DIR_TOP | LV_DIR_BOTTOM,
    LV_DIR_ALL = LV_DIR_HOR | LV_DIR_VER,
} lv_dir_t;

// Flags; FULL is the four sides, 1 + 2 + 4 + 8 = 0x0F. INTERNAL lies outside FULL and is meant for
// the inner borders of matrix-like widgets.
typedef enum {
    LV_BORDER_SIDE_NONE = 0x00,
    LV_BORDER_SIDE_BOTTOM = 0x01,
    LV_BORDER_SIDE_TOP = 0x02,
    LV_BORDER_SIDE_LEFT = 0x04,
    LV_BORDER_SIDE_RIGHT = 0x08,
    LV_BORDER_SIDE_FULL = 0x0F,
    LV_BORDER_SIDE_INTERNAL = 0x10,
} lv_border_side_t;

// Flags: underline and strikethrough together are 0x03.
typedef enum {
    LV_TEXT_DECOR_NONE = 0x00,
    LV_TEXT_DECOR_UNDERLINE = 0x01,
    LV_TEXT_DECOR_STRIKETHROUGH = 0x02,
} lv_text_decor_t;

// Alternatives, not flags: LEFT | CENTER would be 1 | 2 = 3, which is RIGHT.
typedef enum {
    LV_TEXT_ALIGN_AUTO = 0,
    LV_TEXT_ALIGN_LEFT,
    LV_TEXT_ALIGN_CENTER,
    LV_TEXT_ALIGN_RIGHT,
} lv_text_align_t;

// Property ids of this library (their numbers are its own).
enum {
    // No property has the id 0, which is why 0 can end the list in a transition.
    LV_STYLE_PROP_INV = 0,
    LV_STYLE_WIDTH = 1,
    LV_STYLE_MIN_WIDTH = 2,
    LV_STYLE_MAX_WIDTH = 3,
    LV_STYLE_HEIGHT = 4,
    LV_STYLE_MIN_HEIGHT = 5,
    LV_STYLE_MAX_HEIGHT = 6,
    LV_STYLE_X = 7,
    LV_STYLE_Y = 8,
    LV_STYLE_ALIGN = 9,
    LV_STYLE_TRANSLATE_X = 10,
    LV_STYLE_TRANSLATE_Y = 11,
    LV_STYLE_RADIUS = 12,
    LV_STYLE_CLIP_CORNER = 13,
    LV_STYLE_PAD_TOP = 14,
    LV_STYLE_PAD_BOTTOM = 15,
    LV_STYLE_PAD_LEFT = 16,
    LV_STYLE_PAD_RIGHT = 17,
    LV_STYLE_PAD_ROW = 18,
    LV_STYLE_PAD_COLUMN = 19,
    LV_STYLE_MARGIN_TOP = 20,
    LV_STYLE_MARGIN_BOTTOM = 21,
    LV_STYLE_MARGIN_LEFT = 22,
    LV_STYLE_MARGIN_RIGHT = 23,
    LV_STYLE_BG_COLOR = 24,
    LV_STYLE_BG_OPA = 25,
    LV_STYLE_BORDER_COLOR = 26,
    LV_STYLE_BORDER_OPA = 27,
    LV_STYLE_BORDER_WIDTH = 28,
    LV_STYLE_BORDER_SIDE = 29,
    LV_STYLE_OUTLINE_WIDTH = 30,
    LV_STYLE_OUTLINE_COLOR = 31,
    LV_STYLE_OUTLINE_OPA = 32,
    LV_STYLE_OUTLINE_PAD = 33,
    LV_STYLE_IMAGE_OPA = 34,
    LV_STYLE_LINE_WIDTH = 35,
    LV_STYLE_LINE_COLOR = 36,
    LV_STYLE_ARC_WIDTH = 37,
    LV_STYLE_ARC_ROUNDED = 38,
    LV_STYLE_ARC_COLOR = 39,
    LV_STYLE_ARC_OPA = 40,
    LV_STYLE_TEXT_COLOR = 41,
    LV_STYLE_TEXT_OPA = 42,
    LV_STYLE_TEXT_FONT = 43,
    LV_STYLE_TEXT_LETTER_SPACE = 44,
    LV_STYLE_TEXT_LINE_SPACE = 45,
    LV_STYLE_TEXT_DECOR = 46,
    LV_STYLE_TEXT_ALIGN = 47,
    LV_STYLE_OPA = 48,
    LV_STYLE_ANIM_DURATION = 49,
    LV_STYLE_LAYOUT = 50,
    LV_STYLE_FLEX_FLOW = 51,
    LV_STYLE_FLEX_MAIN_PLACE = 52,
    LV_STYLE_FLEX_CROSS_PLACE = 53,
    LV_STYLE_FLEX_TRACK_PLACE = 54,
    LV_STYLE_FLEX_GROW = 55,
    LV_STYLE_ROTARY_SENSITIVITY = 56,
    LV_STYLE_OPA_LAYERED = 57,
    LV_STYLE_LINE_OPA = 58,
    LV_STYLE_LINE_ROUNDED = 59,
    LV_STYLE_IMAGE_RECOLOR = 60,
    LV_STYLE_IMAGE_RECOLOR_OPA = 61,
    LV_STYLE_BORDER_POST = 62,
    LV_STYLE_TRANSFORM_WIDTH = 63,
    LV_STYLE_TRANSFORM_HEIGHT = 64,
    LV_STYLE_SHADOW_WIDTH = 65,
    LV_STYLE_SHADOW_OFFSET_X = 66,
    LV_STYLE_SHADOW_OFFSET_Y = 67,
    LV_STYLE_SHADOW_SPREAD = 68,
    LV_STYLE_SHADOW_COLOR = 69,
    LV_STYLE_SHADOW_OPA = 70,
    LV_STYLE_COLOR_FILTER_DSC = 71,
    LV_STYLE_COLOR_FILTER_OPA = 72,
    LV_STYLE_TRANSITION = 73,
    // Equals the highest id and names no property of its own. A new property takes the next
    // number, and this must move with it.
    LV_STYLE_LAST_BUILT_IN_PROP = 73,
};

// A colour filter changes every colour an object draws (the default theme darkens pressed buttons).
typedef struct lv_color_filter_dsc_t lv_color_filter_dsc_t;
// Returns the colour to draw in place of color. opa is the strength from the color_filter_opa
// property, and dsc gives access to user_data. It runs for each drawn colour, so keep it quick.
typedef lv_color_t (*lv_color_filter_cb_t)(const lv_color_filter_dsc_t* dsc, lv_color_t color, lv_opa_t opa);
struct lv_color_filter_dsc_t {
    lv_color_filter_cb_t filter_cb;
    void* user_data;
};
// Takes no user_data; assign that field separately when the callback needs it.
void lv_color_filter_dsc_init(lv_color_filter_dsc_t* dsc, lv_color_filter_cb_t cb);

// When a state change alters one of props (ended by 0), the value moves from the old to the new one over
// time ms, after delay ms, along path_xcb (NULL: linear). The transition of the new state is used.
typedef struct {
    // A pointer to the caller's list, so the array must live as long as the transition, usually as
    // a static constant.
    const lv_style_prop_t* props;
    void* user_data;
    lv_anim_path_cb_t path_xcb;
    uint32_t time;
    uint32_t delay;
} lv_style_transition_dsc_t;
// time comes before delay and both are uint32_t, so swapped arguments compile without a warning.
void lv_style_transition_dsc_init(lv_style_transition_dsc_t* tr, const lv_style_prop_t props[],
                                  lv_anim_path_cb_t path_cb, uint32_t time, uint32_t delay, void* user_data);

// Has no tag: the property id alone decides which member is valid. Numbers, opacities, flags and
// enum values go in num, fonts and descriptors in ptr.
typedef union {
    int32_t num;
    const void* ptr;
    lv_color_t color;
} lv_style_value_t;

// Treat it as opaque; lv_style_init it once before use.
typedef struct {
    // The properties sit behind this pointer, so a plain copy of the struct shares them, and
    // resetting one copy leaves the other dangling.
    void* values_and_props;
    uint32_t has_group;
    uint8_t prop_cnt;
} lv_style_t;

// Does not free what the style already holds; use lv_style_reset to empty a filled one.
void lv_style_init(lv_style_t* style);
// Frees the properties and initialises the style again.
void lv_style_reset(lv_style_t* style);
// Replaces the value when the property is already set. Objects that use the style are not told;
// call lv_obj_report_style_change after the last change.
void lv_style_set_prop(lv_style_t* style, lv_style_prop_t prop, lv_style_value_t value);
// Keeps a property that is set to 0 apart from one that is not set, which the value alone could
// not show.
typedef enum {
    LV_STYLE_RES_NOT_FOUND = 0,
    LV_STYLE_RES_FOUND = 1,
} lv_style_res_t;

// Answers LV_STYLE_RES_FOUND and the value when the style sets the property.
lv_style_res_t lv_style_get_prop(const lv_style_t* style, lv_style_prop_t prop, lv_style_value_t* value);
// The result tells whether the property was set in the style.
bool lv_style_remove_prop(lv_style_t* style, lv_style_prop_t prop);
bool lv_style_is_empty(const lv_style_t* style);
// Whether objects inherit the property from their parent when no style of theirs sets it.
bool lv_style_prop_has_flag(lv_style_prop_t prop, uint8_t flag);
// A bit mask for the flag argument of lv_style_prop_has_flag.
#define LV_STYLE_PROP_FLAG_INHERITABLE (1 << 0)

// This and the pad shorthands below store several separate properties, so a later single setter
// can change one of them: pad_all 8, then pad_top 2, leaves the other sides at 8.
void lv_style_set_size(lv_style_t* style, int32_t width, int32_t height);
void lv_style_set_pad_all(lv_style_t* style, int32_t value);
void lv_style_set_pad_hor(lv_style_t* style, int32_t value);
void lv_style_set_pad_ver(lv_style_t* style, int32_t value);
void lv_style_set_pad_gap(lv_style_t* style, int32_t value);

void lv_style_set_width(lv_style_t* style, int32_t value);
void lv_style_set_min_width(lv_style_t* style, int32_t value);
void lv_style_set_max_width(lv_style_t* style, int32_t value);
void lv_style_set_height(lv_style_t* style, int32_t value);
void lv_style_set_min_height(lv_style_t* style, int32_t value);
void lv_style_set_max_height(lv_style_t* style, int32_t value);
void lv_style_set_x(lv_style_t* style, int32_t value);
void lv_style_set_y(lv_style_t* style, int32_t value);
void lv_style_set_align(lv_style_t* style, lv_align_t value);
void lv_style_set_translate_x(lv_style_t* style, int32_t value);
void lv_style_set_translate_y(lv_style_t* style, int32_t value);
void lv_style_set_radius(lv_style_t* style, int32_t value);
void lv_style_set_clip_corner(lv_style_t* style, bool value);
void lv_style_set_pad_top(lv_style_t* style, int32_t value);
void lv_style_set_pad_bottom(lv_style_t* style, int32_t value);
void lv_style_set_pad_left(lv_style_t* style, int32_t value);
void lv_style_set_pad_right(lv_style_t* style, int32_t value);
void lv_style_set_pad_row(lv_style_t* style, int32_t value);
void lv_style_set_pad_column(lv_style_t* style, int32_t value);
void lv_style_set_margin_top(lv_style_t* style, int32_t value);
void lv_style_set_margin_bottom(lv_style_t* style, int32_t value);
void lv_style_set_margin_left(lv_style_t* style, int32_t value);
void lv_style_set_margin_right(lv_style_t* style, int32_t value);
void lv_style_set_bg_color(lv_style_t* style, lv_color_t value);
void lv_style_set_bg_opa(lv_style_t* style, lv_opa_t value);
void lv_style_set_border_color(lv_style_t* style, lv_color_t value);
void lv_style_set_border_opa(lv_style_t* style, lv_opa_t value);
void lv_style_set_border_width(lv_style_t* style, int32_t value);
void lv_style_set_border_side(lv_style_t* style, lv_border_side_t value);
void lv_style_set_outline_width(lv_style_t* style, int32_t value);
void lv_style_set_outline_color(lv_style_t* style, lv_color_t value);
void lv_style_set_outline_opa(lv_style_t* style, lv_opa_t value);
void lv_style_set_outline_pad(lv_style_t* style, int32_t value);
void lv_style_set_image_opa(lv_style_t* style, lv_opa_t value);
void lv_style_set_line_width(lv_style_t* style, int32_t value);
void lv_style_set_line_color(lv_style_t* style, lv_color_t value);
void lv_style_set_arc_width(lv_style_t* style, int32_t value);
void lv_style_set_arc_rounded(lv_style_t* style, bool value);
void lv_style_set_arc_color(lv_style_t* style, lv_color_t value);
void lv_style_set_arc_opa(lv_style_t* style, lv_opa_t value);
void lv_style_set_text_color(lv_style_t* style, lv_color_t value);
void lv_style_set_text_opa(lv_style_t* style, lv_opa_t value);
// Only the pointer is stored, so the font must outlive the style.
void lv_style_set_text_font(lv_style_t* style, const lv_font_t* value);
void lv_style_set_text_letter_space(lv_style_t* style, int32_t value);
void lv_style_set_text_line_space(lv_style_t* style, int32_t value);
void lv_style_set_text_decor(lv_style_t* style, lv_text_decor_t value);
void lv_style_set_text_align(lv_style_t* style, lv_text_align_t value);
void lv_style_set_opa(lv_style_t* style, lv_opa_t value);
void lv_style_set_anim_duration(lv_style_t* style, uint32_t value);
void lv_style_set_layout(lv_style_t* style, uint16_t value);
void lv_style_set_flex_flow(lv_style_t* style, lv_flex_flow_t value);
void lv_style_set_flex_main_place(lv_style_t* style, lv_flex_align_t value);
void lv_style_set_flex_cross_place(lv_style_t* style, lv_flex_align_t value);
void lv_style_set_flex_track_place(lv_style_t* style, lv_flex_align_t value);
void lv_style_set_flex_grow(lv_style_t* style, uint8_t value);
void lv_style_set_rotary_sensitivity(lv_style_t* style, uint32_t value);
void lv_style_set_opa_layered(lv_style_t* style, lv_opa_t value);
void lv_style_set_line_opa(lv_style_t* style, lv_opa_t value);
void lv_style_set_line_rounded(lv_style_t* style, bool value);
void lv_style_set_image_recolor(lv_style_t* style, lv_color_t value);
void lv_style_set_image_recolor_opa(lv_style_t* style, lv_opa_t value);
void lv_style_set_border_post(lv_style_t* style, bool value);
void lv_style_set_transform_width(lv_style_t* style, int32_t value);
void lv_style_set_transform_height(lv_style_t* style, int32_t value);
void lv_style_set_shadow_width(lv_style_t* style, int32_t value);
void lv_style_set_shadow_offset_x(lv_style_t* style, int32_t value);
void lv_style_set_shadow_offset_y(lv_style_t* style, int32_t value);
void lv_style_set_shadow_spread(lv_style_t* style, int32_t value);
void lv_style_set_shadow_color(lv_style_t* style, lv_color_t value);
void lv_style_set_shadow_opa(lv_style_t* style, lv_opa_t value);
// Stored as a pointer; the descriptor must outlive the style and can be shared by several.
void lv_style_set_color_filter_dsc(lv_style_t* style, const lv_color_filter_dsc_t* value);
void lv_style_set_color_filter_opa(lv_style_t* style, lv_opa_t value);
// Lives in a style like any other property, so a style added for one state gives that state its
// own timing.
void lv_style_set_transition(lv_style_t* style, const lv_style_transition_dsc_t* value);

#ifdef __cplusplus
}
#endif
