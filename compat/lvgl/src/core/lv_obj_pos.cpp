/*
 * Sets, aligns and reports the position and size of objects. The setters write local styles and
 * leave coords alone, while the getters read coords, so a new size or position shows up in them
 * once layout has run. Positions in styles count from the parent's content box with its scroll
 * undone; coords are display coordinates with the scroll applied. lv_obj_align_to crosses between
 * the two: it runs layout first, works in display coordinates and converts the result back into
 * styles.
 */
#include "core/lv_obj_private.h"
#include "layouts/lv_layout.h"

namespace {

// Origin and size rather than two corners: x1 + w is the first column past the right edge, which
// the alignment sums rely on.
struct Box {
    int32_t x1;
    int32_t y1;
    int32_t w;
    int32_t h;
};

// Where align puts a w x h object against the base: inside its content box, or outside its border box
// (OUT_*).
lv_point_t aligned_position(lv_align_t align, const Box& content, const Box& border, int32_t w, int32_t h) {
    // Centred as half the base minus half the object, each rounded down.
    const int32_t in_mid_x = content.x1 + content.w / 2 - w / 2;
    // Halving separately differs from halving the difference: for a base height of 100 and an
    // object height of 51 the offset is 50 - 25 = 25, not 49 / 2 = 24.
    const int32_t in_mid_y = content.y1 + content.h / 2 - h / 2;
    // The last columns coincide: content at 10 with width 100 and an object 30 wide give 80, so
    // the object fills 80..109. An object wider than the base starts to the left of it.
    const int32_t in_right = content.x1 + content.w - w;
    const int32_t in_bottom = content.y1 + content.h - h;
    const int32_t out_mid_x = border.x1 + border.w / 2 - w / 2;
    const int32_t out_mid_y = border.y1 + border.h / 2 - h / 2;
    const int32_t out_right_inner = border.x1 + border.w - w;
    const int32_t out_bottom_inner = border.y1 + border.h - h;
    switch (align) {
        case LV_ALIGN_TOP_MID:
            return {in_mid_x, content.y1};
        case LV_ALIGN_TOP_RIGHT:
            return {in_right, content.y1};
        case LV_ALIGN_BOTTOM_LEFT:
            return {content.x1, in_bottom};
        case LV_ALIGN_BOTTOM_MID:
            return {in_mid_x, in_bottom};
        case LV_ALIGN_BOTTOM_RIGHT:
            return {in_right, in_bottom};
        case LV_ALIGN_LEFT_MID:
            return {content.x1, in_mid_y};
        case LV_ALIGN_RIGHT_MID:
            return {in_right, in_mid_y};
        case LV_ALIGN_CENTER:
            return {in_mid_x, in_mid_y};
        // The outer positions touch the border box without overlapping it: above, the object ends
        // at row y1 - 1; below, it begins at y1 + h of the base.
        case LV_ALIGN_OUT_TOP_LEFT:
            return {border.x1, border.y1 - h};
        case LV_ALIGN_OUT_TOP_MID:
            return {out_mid_x, border.y1 - h};
        case LV_ALIGN_OUT_TOP_RIGHT:
            return {out_right_inner, border.y1 - h};
        case LV_ALIGN_OUT_BOTTOM_LEFT:
            return {border.x1, border.y1 + border.h};
        case LV_ALIGN_OUT_BOTTOM_MID:
            return {out_mid_x, border.y1 + border.h};
        case LV_ALIGN_OUT_BOTTOM_RIGHT:
            return {out_right_inner, border.y1 + border.h};
        case LV_ALIGN_OUT_LEFT_TOP:
            return {border.x1 - w, border.y1};
        case LV_ALIGN_OUT_LEFT_MID:
            return {border.x1 - w, out_mid_y};
        case LV_ALIGN_OUT_LEFT_BOTTOM:
            return {border.x1 - w, out_bottom_inner};
        case LV_ALIGN_OUT_RIGHT_TOP:
            return {border.x1 + border.w, border.y1};
        case LV_ALIGN_OUT_RIGHT_MID:
            return {border.x1 + border.w, out_mid_y};
        case LV_ALIGN_OUT_RIGHT_BOTTOM:
            return {border.x1 + border.w, out_bottom_inner};
        // LV_ALIGN_TOP_LEFT and values without a case of their own land here, at the content box's
        // origin.
        default:
            return {content.x1, content.y1};
    }
}

Box box_of(const lv_area_t& a) {
    return {a.x1, a.y1, lv_area_get_width(&a), lv_area_get_height(&a)};
}

}  // namespace

extern "C" {

// Selector 0 is the main part in its default state. The values are stored as given, so percentages
// and LV_SIZE_CONTENT are left for layout to resolve.
void lv_obj_set_size(lv_obj_t* obj, int32_t w, int32_t h) {
    lv_obj_set_style_width(obj, w, 0);
    lv_obj_set_style_height(obj, h, 0);
}

void lv_obj_set_width(lv_obj_t* obj, int32_t w) {
    lv_obj_set_style_width(obj, w, 0);
}

void lv_obj_set_height(lv_obj_t* obj, int32_t h) {
    lv_obj_set_style_height(obj, h, 0);
}

// Adds padding and border, so that w is what remains inside: 100 with a padding of 10 and a border
// of 2 on both sides stores 124. The spaces are read now, so later padding changes do not adjust
// the stored width. w has to be in plain pixels, as the sum would alter an encoded percentage.
void lv_obj_set_content_width(lv_obj_t* obj, int32_t w) {
    lv_obj_set_width(obj, w + lv_obj_get_style_space_left(obj, LV_PART_MAIN) +
                              lv_obj_get_style_space_right(obj, LV_PART_MAIN));
}

void lv_obj_set_content_height(lv_obj_t* obj, int32_t h) {
    lv_obj_set_height(obj, h + lv_obj_get_style_space_top(obj, LV_PART_MAIN) +
                               lv_obj_get_style_space_bottom(obj, LV_PART_MAIN));
}

void lv_obj_set_pos(lv_obj_t* obj, int32_t x, int32_t y) {
    lv_obj_set_style_x(obj, x, 0);
    lv_obj_set_style_y(obj, y, 0);
}

void lv_obj_set_x(lv_obj_t* obj, int32_t x) {
    lv_obj_set_style_x(obj, x, 0);
}

void lv_obj_set_y(lv_obj_t* obj, int32_t y) {
    lv_obj_set_style_y(obj, y, 0);
}

void lv_obj_set_align(lv_obj_t* obj, lv_align_t align) {
    lv_obj_set_style_align(obj, align, 0);
}

// x and y become offsets from the aligned spot, and replace a position set before.
void lv_obj_align(lv_obj_t* obj, lv_align_t align, int32_t x_ofs, int32_t y_ofs) {
    lv_obj_set_style_align(obj, align, 0);
    lv_obj_set_pos(obj, x_ofs, y_ofs);
}

// Places obj once. The result is stored as a plain position, so obj does not follow when base
// moves or resizes later. Without a base the parent is used, and an object without a parent is
// left where it is.
void lv_obj_align_to(lv_obj_t* obj, const lv_obj_t* base, lv_align_t align, int32_t x_ofs, int32_t y_ofs) {
    // Sizes and coords are read below, so pending layout changes have to be applied first.
    lv_obj_update_layout(obj);
    lv_obj_t* parent = obj->parent;
    if (!parent) return;
    if (!base) base = parent;
    const Box border = box_of(base->coords);
    const Box content = box_of(lv::content_area(base));
    // Percentage offsets refer to the base's border box, also when the alignment is inside its
    // content box.
    x_ofs = lv_pct_to_px(x_ofs, border.w);
    y_ofs = lv_pct_to_px(y_ofs, border.h);
    const lv_point_t at =
        aligned_position(align, content, border, lv_obj_get_width(obj), lv_obj_get_height(obj));
    const lv_area_t parent_content = lv::content_area(parent);
    // The position computed below counts from the parent's top left, so another alignment left in
    // place would shift it a second time.
    lv_obj_set_style_align(obj, LV_ALIGN_TOP_LEFT, 0);
    // From display coordinates to the parent's content. Scrolling has already moved the children
    // by -scroll_x, so it is added back: at.x 150, offset 5, content at 20 and scroll 30 store 150
    // + 5 - 20 + 30 = 165.
    lv_obj_set_pos(obj, at.x + x_ofs - parent_content.x1 + parent->scroll_x,
                   at.y + y_ofs - parent_content.y1 + parent->scroll_y);
}

void lv_obj_center(lv_obj_t* obj) {
    lv_obj_align(obj, LV_ALIGN_CENTER, 0, 0);
}

void lv_obj_get_coords(const lv_obj_t* obj, lv_area_t* coords) {
    *coords = obj->coords;
}

// Measured from the parent's content edge with the scroll undone, so scrolling the parent does not
// change it: x1 60, parent x1 10, scroll 20 and left space 5 give 65. Without a parent it is the
// display coordinate.
int32_t lv_obj_get_x(const lv_obj_t* obj) {
    const lv_obj_t* parent = obj->parent;
    if (!parent) return obj->coords.x1;
    return obj->coords.x1 - parent->coords.x1 + parent->scroll_x -
           lv_obj_get_style_space_left(parent, LV_PART_MAIN);
}

int32_t lv_obj_get_y(const lv_obj_t* obj) {
    const lv_obj_t* parent = obj->parent;
    if (!parent) return obj->coords.y1;
    return obj->coords.y1 - parent->coords.y1 + parent->scroll_y -
           lv_obj_get_style_space_top(parent, LV_PART_MAIN);
}

// One past the last column: x 5 with width 10 gives 15, while the last column is 14.
int32_t lv_obj_get_x2(const lv_obj_t* obj) {
    return lv_obj_get_x(obj) + lv_obj_get_width(obj);
}

int32_t lv_obj_get_y2(const lv_obj_t* obj) {
    return lv_obj_get_y(obj) + lv_obj_get_height(obj);
}

int32_t lv_obj_get_width(const lv_obj_t* obj) {
    return lv_area_get_width(&obj->coords);
}

int32_t lv_obj_get_height(const lv_obj_t* obj) {
    return lv_area_get_height(&obj->coords);
}

// May go below zero when padding and border exceed the width.
int32_t lv_obj_get_content_width(const lv_obj_t* obj) {
    return lv_obj_get_width(obj) - lv_obj_get_style_space_left(obj, LV_PART_MAIN) -
           lv_obj_get_style_space_right(obj, LV_PART_MAIN);
}

int32_t lv_obj_get_content_height(const lv_obj_t* obj) {
    return lv_obj_get_height(obj) - lv_obj_get_style_space_top(obj, LV_PART_MAIN) -
           lv_obj_get_style_space_bottom(obj, LV_PART_MAIN);
}

bool lv_obj_refresh_self_size(lv_obj_t* obj) {
    // With both sizes fixed by style, the object's own content cannot change its box, so no layout
    // is requested. One content-sized axis is enough to go on.
    if (lv_obj_get_style_width(obj, LV_PART_MAIN) != LV_SIZE_CONTENT &&
        lv_obj_get_style_height(obj, LV_PART_MAIN) != LV_SIZE_CONTENT) {
        return false;
    }
    lv::obj_changed(obj);
    return true;
}

void lv_obj_get_content_coords(const lv_obj_t* obj, lv_area_t* area) {
    *area = lv::content_area(obj);
}

// The border belongs to the object as a whole, so it counts only for the main part; other parts
// get their padding alone. The three functions below follow the same rule.
int32_t lv_obj_get_style_space_left(const lv_obj_t* obj, lv_part_t part) {
    return lv_obj_get_style_pad_left(obj, part) + (part == LV_PART_MAIN ? lv::border_left(obj) : 0);
}

int32_t lv_obj_get_style_space_right(const lv_obj_t* obj, lv_part_t part) {
    return lv_obj_get_style_pad_right(obj, part) + (part == LV_PART_MAIN ? lv::border_right(obj) : 0);
}

int32_t lv_obj_get_style_space_top(const lv_obj_t* obj, lv_part_t part) {
    return lv_obj_get_style_pad_top(obj, part) + (part == LV_PART_MAIN ? lv::border_top(obj) : 0);
}

int32_t lv_obj_get_style_space_bottom(const lv_obj_t* obj, lv_part_t part) {
    return lv_obj_get_style_pad_bottom(obj, part) + (part == LV_PART_MAIN ? lv::border_bottom(obj) : 0);
}

}  // extern "C"
