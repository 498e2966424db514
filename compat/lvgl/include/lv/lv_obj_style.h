/*
 * Sets and reads how an object looks. Shared styles are attached under a selector, which is a part
 * ORed with states, while local properties are written straight onto one object. The typed setters
 * match lv_obj_set_local_style_prop with the property fixed by their name, and the typed getters
 * match lv_obj_get_style_prop in the same way, so callers need not fill or unpack
 * lv_style_value_t. Getters take a part but no state, because the state comes from the object
 * itself. After a shared style is edited, lv_obj_report_style_change makes the objects that use it
 * take up the new values.
 */
#pragma once

// Styles of an object: added shared styles, local properties and the resolved values.
#include "lv/lv_obj.h"
#include "lv/lv_style.h"

#ifdef __cplusplus
extern "C" {
#endif

// The newest added style wins over earlier ones of the same selector; local properties win over all.
void lv_obj_add_style(lv_obj_t* obj, const lv_style_t* style, lv_style_selector_t selector);
// style NULL matches any; the part and state must equal the selector's unless it uses
// LV_PART_ANY/LV_STATE_ANY.
void lv_obj_remove_style(lv_obj_t* obj, const lv_style_t* style, lv_style_selector_t selector);
// Has the reach of lv_obj_remove_style with NULL and LV_PART_ANY | LV_STATE_ANY (0x0F0000 | 0xFFFF
// = 0x0FFFFF). Afterwards the getters find only inherited or default values until something is
// styled again.
void lv_obj_remove_style_all(lv_obj_t* obj);
// Restyles the objects that use style (NULL: every style).
void lv_obj_report_style_change(lv_style_t* style);
// Works on one object, where lv_obj_report_style_change goes by style. part and prop say what
// changed, which matters because a colour alters only the drawing while a width or a padding also
// alters the layout.
void lv_obj_refresh_style(lv_obj_t* obj, lv_part_t part, lv_style_prop_t prop);

// Nothing ties the type of value to prop, so the caller must fill the union member the property
// uses: color for LV_STYLE_BG_COLOR, ptr for LV_STYLE_TEXT_FONT, num for LV_STYLE_WIDTH. Setting
// the same prop and selector again replaces the earlier value. Selector 0 means the main part in
// the default state.
void lv_obj_set_local_style_prop(lv_obj_t* obj, lv_style_prop_t prop, lv_style_value_t value,
                                 lv_style_selector_t selector);
// Uncovers the value of the added styles again, since a local property hides them. The result
// tells whether there was such a local property.
bool lv_obj_remove_local_style_prop(lv_obj_t* obj, lv_style_prop_t prop, lv_style_selector_t selector);
// The value for the object's current state, inherited or the default when no style sets it.
lv_style_value_t lv_obj_get_style_prop(const lv_obj_t* obj, lv_part_t part, lv_style_prop_t prop);

// Width and height as two local properties under one selector; each can still be overridden or
// removed alone.
void lv_obj_set_style_size(lv_obj_t* obj, int32_t width, int32_t height, lv_style_selector_t selector);
// Sets the four sides but not the gaps between children. With no border, a width of 100 and a
// padding of 8 leave 100 - 8 - 8 = 84 for the content.
void lv_obj_set_style_pad_all(lv_obj_t* obj, int32_t value, lv_style_selector_t selector);
// The left and right padding.
void lv_obj_set_style_pad_hor(lv_obj_t* obj, int32_t value, lv_style_selector_t selector);
// The top and bottom padding.
void lv_obj_set_style_pad_ver(lv_obj_t* obj, int32_t value, lv_style_selector_t selector);
// The row and column gaps, which lie between children and not at the edges.
void lv_obj_set_style_pad_gap(lv_obj_t* obj, int32_t value, lv_style_selector_t selector);

// Besides pixels, the value can be a percentage of the parent or LV_SIZE_CONTENT; both are
// specially coded numbers, so do not do arithmetic on them.
void lv_obj_set_style_width(lv_obj_t* obj, int32_t value, lv_style_selector_t selector);
// A lower limit on the resolved width: a width of 50 with a minimum of 80 gives 80.
void lv_obj_set_style_min_width(lv_obj_t* obj, int32_t value, lv_style_selector_t selector);
// An upper limit on the resolved width: a width of 300 with a maximum of 200 gives 200.
void lv_obj_set_style_max_width(lv_obj_t* obj, int32_t value, lv_style_selector_t selector);
void lv_obj_set_style_height(lv_obj_t* obj, int32_t value, lv_style_selector_t selector);
void lv_obj_set_style_min_height(lv_obj_t* obj, int32_t value, lv_style_selector_t selector);
void lv_obj_set_style_max_height(lv_obj_t* obj, int32_t value, lv_style_selector_t selector);
// An offset from the point that the align property picks, not always from the parent's top left
// corner.
void lv_obj_set_style_x(lv_obj_t* obj, int32_t value, lv_style_selector_t selector);
void lv_obj_set_style_y(lv_obj_t* obj, int32_t value, lv_style_selector_t selector);
// Changes what x and y are measured from. The LV_ALIGN_OUT_ values need a second object to refer
// to, so they do not belong here.
void lv_obj_set_style_align(lv_obj_t* obj, lv_align_t value, lv_style_selector_t selector);
// Moves the object after alignment and layout have placed it. It therefore also shifts children of
// a flex container, where x and y are ignored.
void lv_obj_set_style_translate_x(lv_obj_t* obj, int32_t value, lv_style_selector_t selector);
void lv_obj_set_style_translate_y(lv_obj_t* obj, int32_t value, lv_style_selector_t selector);
// Limited to half the shorter side when drawn: an object 60 x 20 gets at most 10, which makes its
// ends round.
void lv_obj_set_style_radius(lv_obj_t* obj, int32_t value, lv_style_selector_t selector);
// Cuts the children at the rounded corners too; without it a child can paint over them. Matters
// only with a radius above 0.
void lv_obj_set_style_clip_corner(lv_obj_t* obj, bool value, lv_style_selector_t selector);
void lv_obj_set_style_pad_top(lv_obj_t* obj, int32_t value, lv_style_selector_t selector);
void lv_obj_set_style_pad_bottom(lv_obj_t* obj, int32_t value, lv_style_selector_t selector);
void lv_obj_set_style_pad_left(lv_obj_t* obj, int32_t value, lv_style_selector_t selector);
void lv_obj_set_style_pad_right(lv_obj_t* obj, int32_t value, lv_style_selector_t selector);
// The vertical distance between rows; pad_column is the horizontal one between columns.
void lv_obj_set_style_pad_row(lv_obj_t* obj, int32_t value, lv_style_selector_t selector);
void lv_obj_set_style_pad_column(lv_obj_t* obj, int32_t value, lv_style_selector_t selector);
// Room kept outside the object, which the parent's layout takes into account, while padding is
// room inside it.
void lv_obj_set_style_margin_top(lv_obj_t* obj, int32_t value, lv_style_selector_t selector);
void lv_obj_set_style_margin_bottom(lv_obj_t* obj, int32_t value, lv_style_selector_t selector);
void lv_obj_set_style_margin_left(lv_obj_t* obj, int32_t value, lv_style_selector_t selector);
void lv_obj_set_style_margin_right(lv_obj_t* obj, int32_t value, lv_style_selector_t selector);
void lv_obj_set_style_bg_color(lv_obj_t* obj, lv_color_t value, lv_style_selector_t selector);
// From 0 (transparent) to 255 (opaque). A background colour shows nothing while this is 0.
void lv_obj_set_style_bg_opa(lv_obj_t* obj, lv_opa_t value, lv_style_selector_t selector);
void lv_obj_set_style_border_color(lv_obj_t* obj, lv_color_t value, lv_style_selector_t selector);
void lv_obj_set_style_border_opa(lv_obj_t* obj, lv_opa_t value, lv_style_selector_t selector);
void lv_obj_set_style_border_width(lv_obj_t* obj, int32_t value, lv_style_selector_t selector);
// Sides are flags that can be ORed. In C++ the result of | is an int and must be cast back to
// lv_border_side_t.
void lv_obj_set_style_border_side(lv_obj_t* obj, lv_border_side_t value, lv_style_selector_t selector);
// Drawn outside the object's area and takes no room in the layout, unlike the border, which lies
// inside.
void lv_obj_set_style_outline_width(lv_obj_t* obj, int32_t value, lv_style_selector_t selector);
void lv_obj_set_style_outline_color(lv_obj_t* obj, lv_color_t value, lv_style_selector_t selector);
void lv_obj_set_style_outline_opa(lv_obj_t* obj, lv_opa_t value, lv_style_selector_t selector);
// The gap between the object's edge and the outline: a pad of 3 and a width of 2 reach 5 pixels
// outside the object.
void lv_obj_set_style_outline_pad(lv_obj_t* obj, int32_t value, lv_style_selector_t selector);
void lv_obj_set_style_image_opa(lv_obj_t* obj, lv_opa_t value, lv_style_selector_t selector);
void lv_obj_set_style_line_width(lv_obj_t* obj, int32_t value, lv_style_selector_t selector);
void lv_obj_set_style_line_color(lv_obj_t* obj, lv_color_t value, lv_style_selector_t selector);
void lv_obj_set_style_arc_width(lv_obj_t* obj, int32_t value, lv_style_selector_t selector);
void lv_obj_set_style_arc_rounded(lv_obj_t* obj, bool value, lv_style_selector_t selector);
void lv_obj_set_style_arc_color(lv_obj_t* obj, lv_color_t value, lv_style_selector_t selector);
void lv_obj_set_style_arc_opa(lv_obj_t* obj, lv_opa_t value, lv_style_selector_t selector);
void lv_obj_set_style_text_color(lv_obj_t* obj, lv_color_t value, lv_style_selector_t selector);
void lv_obj_set_style_text_opa(lv_obj_t* obj, lv_opa_t value, lv_style_selector_t selector);
// The value is held as a pointer, so the font must live as long as the property is set.
void lv_obj_set_style_text_font(lv_obj_t* obj, const lv_font_t* value, lv_style_selector_t selector);
void lv_obj_set_style_text_letter_space(lv_obj_t* obj, int32_t value, lv_style_selector_t selector);
void lv_obj_set_style_text_line_space(lv_obj_t* obj, int32_t value, lv_style_selector_t selector);
void lv_obj_set_style_text_decor(lv_obj_t* obj, lv_text_decor_t value, lv_style_selector_t selector);
void lv_obj_set_style_text_align(lv_obj_t* obj, lv_text_align_t value, lv_style_selector_t selector);
// Also fades the descendants, each drawn with the product of the opacities, so overlapping ones
// show through each other. opa_layered avoids that.
void lv_obj_set_style_opa(lv_obj_t* obj, lv_opa_t value, lv_style_selector_t selector);
void lv_obj_set_style_anim_duration(lv_obj_t* obj, uint32_t value, lv_style_selector_t selector);
// The id of the layout that places the children. The flex properties of a container have an effect
// only when this selects flex.
void lv_obj_set_style_layout(lv_obj_t* obj, uint16_t value, lv_style_selector_t selector);
void lv_obj_set_style_flex_flow(lv_obj_t* obj, lv_flex_flow_t value, lv_style_selector_t selector);
// Places items along the flow direction. cross_place aligns the items within their track, and
// track_place distributes the tracks in the container.
void lv_obj_set_style_flex_main_place(lv_obj_t* obj, lv_flex_align_t value, lv_style_selector_t selector);
void lv_obj_set_style_flex_cross_place(lv_obj_t* obj, lv_flex_align_t value, lv_style_selector_t selector);
void lv_obj_set_style_flex_track_place(lv_obj_t* obj, lv_flex_align_t value, lv_style_selector_t selector);
// Set it on the child, not on the container. Free space is shared in proportion: with 300 pixels
// left, children with 1 and 2 get 100 and 200. 0 means no growing.
void lv_obj_set_style_flex_grow(lv_obj_t* obj, uint8_t value, lv_style_selector_t selector);
void lv_obj_set_style_rotary_sensitivity(lv_obj_t* obj, uint32_t value, lv_style_selector_t selector);
// Draws the object and its children into a layer first and blends that once, so the subtree fades
// as one picture at the cost of a buffer.
void lv_obj_set_style_opa_layered(lv_obj_t* obj, lv_opa_t value, lv_style_selector_t selector);
void lv_obj_set_style_line_opa(lv_obj_t* obj, lv_opa_t value, lv_style_selector_t selector);
void lv_obj_set_style_line_rounded(lv_obj_t* obj, bool value, lv_style_selector_t selector);
void lv_obj_set_style_image_recolor(lv_obj_t* obj, lv_color_t value, lv_style_selector_t selector);
// How strongly image_recolor is mixed into the image; at 0 the recolour has no effect.
void lv_obj_set_style_image_recolor_opa(lv_obj_t* obj, lv_opa_t value, lv_style_selector_t selector);
// Draws the border after the children, so that they cannot cover it.
void lv_obj_set_style_border_post(lv_obj_t* obj, bool value, lv_style_selector_t selector);
// Extends the drawn area on both sides without touching the layout: 5 on an object 100 wide draws
// it 110 wide.
void lv_obj_set_style_transform_width(lv_obj_t* obj, int32_t value, lv_style_selector_t selector);
void lv_obj_set_style_transform_height(lv_obj_t* obj, int32_t value, lv_style_selector_t selector);
// The size of the blur. shadow_spread enlarges the shadow's rectangle before that, and the offsets
// move it.
void lv_obj_set_style_shadow_width(lv_obj_t* obj, int32_t value, lv_style_selector_t selector);
void lv_obj_set_style_shadow_offset_x(lv_obj_t* obj, int32_t value, lv_style_selector_t selector);
void lv_obj_set_style_shadow_offset_y(lv_obj_t* obj, int32_t value, lv_style_selector_t selector);
void lv_obj_set_style_shadow_spread(lv_obj_t* obj, int32_t value, lv_style_selector_t selector);
void lv_obj_set_style_shadow_color(lv_obj_t* obj, lv_color_t value, lv_style_selector_t selector);
void lv_obj_set_style_shadow_opa(lv_obj_t* obj, lv_opa_t value, lv_style_selector_t selector);
// The descriptor is held by pointer and must outlive its use. color_filter_opa is the strength
// handed to its callback, so the two are set together.
void lv_obj_set_style_color_filter_dsc(lv_obj_t* obj, const lv_color_filter_dsc_t* value,
                                       lv_style_selector_t selector);
void lv_obj_set_style_color_filter_opa(lv_obj_t* obj, lv_opa_t value, lv_style_selector_t selector);
// The selector's state names the state being entered: one set for LV_STATE_PRESSED runs on
// pressing, while the release uses that of the state returned to. The descriptor must stay alive.
void lv_obj_set_style_transition(lv_obj_t* obj, const lv_style_transition_dsc_t* value,
                                 lv_style_selector_t selector);

// The style's value, which can be a percentage or LV_SIZE_CONTENT, not the width in pixels that
// the layout arrived at.
int32_t lv_obj_get_style_width(const lv_obj_t* obj, lv_part_t part);
int32_t lv_obj_get_style_min_width(const lv_obj_t* obj, lv_part_t part);
int32_t lv_obj_get_style_max_width(const lv_obj_t* obj, lv_part_t part);
int32_t lv_obj_get_style_height(const lv_obj_t* obj, lv_part_t part);
int32_t lv_obj_get_style_min_height(const lv_obj_t* obj, lv_part_t part);
int32_t lv_obj_get_style_max_height(const lv_obj_t* obj, lv_part_t part);
// The offset as styled, not the object's final position, which also depends on align, translate
// and the parent's layout.
int32_t lv_obj_get_style_x(const lv_obj_t* obj, lv_part_t part);
int32_t lv_obj_get_style_y(const lv_obj_t* obj, lv_part_t part);
lv_align_t lv_obj_get_style_align(const lv_obj_t* obj, lv_part_t part);
int32_t lv_obj_get_style_translate_x(const lv_obj_t* obj, lv_part_t part);
int32_t lv_obj_get_style_translate_y(const lv_obj_t* obj, lv_part_t part);
int32_t lv_obj_get_style_radius(const lv_obj_t* obj, lv_part_t part);
bool lv_obj_get_style_clip_corner(const lv_obj_t* obj, lv_part_t part);
int32_t lv_obj_get_style_pad_top(const lv_obj_t* obj, lv_part_t part);
int32_t lv_obj_get_style_pad_bottom(const lv_obj_t* obj, lv_part_t part);
int32_t lv_obj_get_style_pad_left(const lv_obj_t* obj, lv_part_t part);
int32_t lv_obj_get_style_pad_right(const lv_obj_t* obj, lv_part_t part);
int32_t lv_obj_get_style_pad_row(const lv_obj_t* obj, lv_part_t part);
int32_t lv_obj_get_style_pad_column(const lv_obj_t* obj, lv_part_t part);
int32_t lv_obj_get_style_margin_top(const lv_obj_t* obj, lv_part_t part);
int32_t lv_obj_get_style_margin_bottom(const lv_obj_t* obj, lv_part_t part);
int32_t lv_obj_get_style_margin_left(const lv_obj_t* obj, lv_part_t part);
int32_t lv_obj_get_style_margin_right(const lv_obj_t* obj, lv_part_t part);
lv_color_t lv_obj_get_style_bg_color(const lv_obj_t* obj, lv_part_t part);
lv_opa_t lv_obj_get_style_bg_opa(const lv_obj_t* obj, lv_part_t part);
lv_color_t lv_obj_get_style_border_color(const lv_obj_t* obj, lv_part_t part);
lv_opa_t lv_obj_get_style_border_opa(const lv_obj_t* obj, lv_part_t part);
int32_t lv_obj_get_style_border_width(const lv_obj_t* obj, lv_part_t part);
lv_border_side_t lv_obj_get_style_border_side(const lv_obj_t* obj, lv_part_t part);
int32_t lv_obj_get_style_outline_width(const lv_obj_t* obj, lv_part_t part);
lv_color_t lv_obj_get_style_outline_color(const lv_obj_t* obj, lv_part_t part);
lv_opa_t lv_obj_get_style_outline_opa(const lv_obj_t* obj, lv_part_t part);
int32_t lv_obj_get_style_outline_pad(const lv_obj_t* obj, lv_part_t part);
lv_opa_t lv_obj_get_style_image_opa(const lv_obj_t* obj, lv_part_t part);
int32_t lv_obj_get_style_line_width(const lv_obj_t* obj, lv_part_t part);
lv_color_t lv_obj_get_style_line_color(const lv_obj_t* obj, lv_part_t part);
int32_t lv_obj_get_style_arc_width(const lv_obj_t* obj, lv_part_t part);
bool lv_obj_get_style_arc_rounded(const lv_obj_t* obj, lv_part_t part);
lv_color_t lv_obj_get_style_arc_color(const lv_obj_t* obj, lv_part_t part);
lv_opa_t lv_obj_get_style_arc_opa(const lv_obj_t* obj, lv_part_t part);
// Text properties are inherited, so the value may come from an ancestor when the object has none
// of its own.
lv_color_t lv_obj_get_style_text_color(const lv_obj_t* obj, lv_part_t part);
lv_opa_t lv_obj_get_style_text_opa(const lv_obj_t* obj, lv_part_t part);
const lv_font_t* lv_obj_get_style_text_font(const lv_obj_t* obj, lv_part_t part);
int32_t lv_obj_get_style_text_letter_space(const lv_obj_t* obj, lv_part_t part);
int32_t lv_obj_get_style_text_line_space(const lv_obj_t* obj, lv_part_t part);
lv_text_decor_t lv_obj_get_style_text_decor(const lv_obj_t* obj, lv_part_t part);
lv_text_align_t lv_obj_get_style_text_align(const lv_obj_t* obj, lv_part_t part);
// The object's own opacity only; use lv_obj_get_style_opa_recursive for what reaches the screen.
lv_opa_t lv_obj_get_style_opa(const lv_obj_t* obj, lv_part_t part);
uint32_t lv_obj_get_style_anim_duration(const lv_obj_t* obj, lv_part_t part);
uint16_t lv_obj_get_style_layout(const lv_obj_t* obj, lv_part_t part);
lv_flex_flow_t lv_obj_get_style_flex_flow(const lv_obj_t* obj, lv_part_t part);
lv_flex_align_t lv_obj_get_style_flex_main_place(const lv_obj_t* obj, lv_part_t part);
lv_flex_align_t lv_obj_get_style_flex_cross_place(const lv_obj_t* obj, lv_part_t part);
lv_flex_align_t lv_obj_get_style_flex_track_place(const lv_obj_t* obj, lv_part_t part);
uint8_t lv_obj_get_style_flex_grow(const lv_obj_t* obj, lv_part_t part);
uint32_t lv_obj_get_style_rotary_sensitivity(const lv_obj_t* obj, lv_part_t part);
lv_opa_t lv_obj_get_style_opa_layered(const lv_obj_t* obj, lv_part_t part);
lv_opa_t lv_obj_get_style_line_opa(const lv_obj_t* obj, lv_part_t part);
bool lv_obj_get_style_line_rounded(const lv_obj_t* obj, lv_part_t part);
lv_color_t lv_obj_get_style_image_recolor(const lv_obj_t* obj, lv_part_t part);
lv_opa_t lv_obj_get_style_image_recolor_opa(const lv_obj_t* obj, lv_part_t part);
bool lv_obj_get_style_border_post(const lv_obj_t* obj, lv_part_t part);
int32_t lv_obj_get_style_transform_width(const lv_obj_t* obj, lv_part_t part);
int32_t lv_obj_get_style_transform_height(const lv_obj_t* obj, lv_part_t part);
int32_t lv_obj_get_style_shadow_width(const lv_obj_t* obj, lv_part_t part);
int32_t lv_obj_get_style_shadow_offset_x(const lv_obj_t* obj, lv_part_t part);
int32_t lv_obj_get_style_shadow_offset_y(const lv_obj_t* obj, lv_part_t part);
int32_t lv_obj_get_style_shadow_spread(const lv_obj_t* obj, lv_part_t part);
lv_color_t lv_obj_get_style_shadow_color(const lv_obj_t* obj, lv_part_t part);
lv_opa_t lv_obj_get_style_shadow_opa(const lv_obj_t* obj, lv_part_t part);
const lv_color_filter_dsc_t* lv_obj_get_style_color_filter_dsc(const lv_obj_t* obj, lv_part_t part);
lv_opa_t lv_obj_get_style_color_filter_opa(const lv_obj_t* obj, lv_part_t part);
// Resolved for the state the object has at the time of the call, so the new state must already be
// in place to get the transition that leads into it.
const lv_style_transition_dsc_t* lv_obj_get_style_transition(const lv_obj_t* obj, lv_part_t part);
// The object's opacity times its ancestors' (0 as soon as one is transparent).
lv_opa_t lv_obj_get_style_opa_recursive(const lv_obj_t* obj, lv_part_t part);

#ifdef __cplusplus
}
#endif
