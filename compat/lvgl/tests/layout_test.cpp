/*
 * Checks the coordinates that LVGL's layout gives to objects: flex rows and columns, alignment,
 * percentage and content sizes, and display rotation. Tests build a small tree, mostly of bare
 * boxes from box(), run lv_obj_update_layout and compare the results with pixel values worked out
 * by hand. Coordinates from rect() are absolute and inclusive at both ends, so a box 24 wide at x
 * = 10 ends at 33. They do not reflect new sizes, flags or alignments until the layout has run, so
 * it has to come before the comparison.
 */
#include "lvgl.h"
#include "lvgl_fixture.h"

namespace {

using LayoutTest = LvglFixture;

// Removing the styles drops the theme's padding and borders, which would shift children and change
// content sizes. It has to come before lv_obj_set_size, as LVGL keeps width and height as local
// styles and would drop them too.
lv_obj_t* box(lv_obj_t* parent, int32_t w, int32_t h) {
    lv_obj_t* obj = lv_obj_create(parent);
    lv_obj_remove_style_all(obj);
    lv_obj_set_size(obj, w, h);
    return obj;
}

struct Rect {
    int32_t x1, y1, x2, y2;
    bool operator==(const Rect&) const = default;
};

std::ostream& operator<<(std::ostream& os, const Rect& r) {
    return os << "(" << r.x1 << "," << r.y1 << ")-(" << r.x2 << "," << r.y2 << ")";
}

Rect rect(const lv_obj_t* obj) {
    lv_area_t a;
    lv_obj_get_coords(obj, &a);
    return {a.x1, a.y1, a.x2, a.y2};
}

TEST_F(LayoutTest, StatusBarLikeRows) {
    lv_obj_t* bar = box(screen, 320, 34);
    lv_obj_t* left = box(bar, 155, 34);
    lv_obj_align(left, LV_ALIGN_LEFT_MID, 10, 0);
    lv_obj_set_flex_flow(left, LV_FLEX_FLOW_ROW);
    lv_obj_set_flex_align(left, LV_FLEX_ALIGN_START, LV_FLEX_ALIGN_CENTER, LV_FLEX_ALIGN_CENTER);
    lv_obj_set_style_pad_column(left, 6, 0);
    lv_obj_t* icon1 = box(left, 24, 24);
    lv_obj_t* icon2 = box(left, 24, 24);
    lv_obj_t* icon3 = box(left, 24, 24);
    lv_obj_t* text = box(left, 60, 14);
    lv_obj_add_flag(icon2, LV_OBJ_FLAG_HIDDEN);

    lv_obj_t* right = box(bar, 125, 34);
    lv_obj_align(right, LV_ALIGN_RIGHT_MID, -10, 0);
    lv_obj_set_flex_flow(right, LV_FLEX_FLOW_ROW_REVERSE);
    lv_obj_set_flex_align(right, LV_FLEX_ALIGN_END, LV_FLEX_ALIGN_CENTER, LV_FLEX_ALIGN_CENTER);
    lv_obj_set_style_pad_column(right, 8, 0);
    lv_obj_t* dot1 = box(right, 8, 8);
    lv_obj_t* dot2 = box(right, 8, 8);
    lv_obj_t* label = box(right, 40, 14);
    lv_obj_add_flag(dot2, LV_OBJ_FLAG_HIDDEN);

    lv_obj_update_layout(screen);
    EXPECT_EQ(rect(left), (Rect{10, 0, 164, 33}));
    EXPECT_EQ(rect(icon1), (Rect{10, 5, 33, 28}));
    // The hidden icon2 takes neither width nor gap: 10 + 24 + 6 = 40.
    EXPECT_EQ(rect(icon3), (Rect{40, 5, 63, 28}));
    EXPECT_EQ(rect(text), (Rect{70, 10, 129, 23}));
    EXPECT_EQ(rect(right), (Rect{185, 0, 309, 33}));
    // Reversed: the last child is leftmost, the first ends at the right edge.
    EXPECT_EQ(rect(dot1), (Rect{302, 13, 309, 20}));
    EXPECT_EQ(rect(label), (Rect{254, 10, 293, 23}));

    // Swapping which dot is hidden leaves the label in place; a hidden icon frees its space. A hidden item
    // is placed by its own position and align.
    lv_obj_add_flag(dot1, LV_OBJ_FLAG_HIDDEN);
    lv_obj_remove_flag(dot2, LV_OBJ_FLAG_HIDDEN);
    lv_obj_add_flag(icon1, LV_OBJ_FLAG_HIDDEN);
    lv_obj_update_layout(screen);
    EXPECT_EQ(rect(dot2), (Rect{302, 13, 309, 20}));
    EXPECT_EQ(rect(dot1), (Rect{185, 0, 192, 7}));
    EXPECT_EQ(rect(label), (Rect{254, 10, 293, 23}));
    EXPECT_EQ(rect(icon3), (Rect{10, 5, 33, 28}));
    EXPECT_EQ(rect(text), (Rect{40, 10, 99, 23}));
}

TEST_F(LayoutTest, ContentSizedRowAndGrow) {
    lv_obj_t* row = box(screen, LV_SIZE_CONTENT, LV_SIZE_CONTENT);
    lv_obj_set_pos(row, 0, 50);
    lv_obj_set_style_pad_all(row, 4, 0);
    lv_obj_set_style_pad_column(row, 6, 0);
    lv_obj_set_flex_flow(row, LV_FLEX_FLOW_ROW);
    lv_obj_set_flex_align(row, LV_FLEX_ALIGN_START, LV_FLEX_ALIGN_CENTER, LV_FLEX_ALIGN_CENTER);
    lv_obj_t* a = box(row, 10, 10);
    lv_obj_t* b = box(row, 20, 12);
    lv_obj_update_layout(screen);
    // Width is 4 + 10 + 6 + 20 + 4 = 44, and height is the tallest child, 12, plus 8 of padding.
    EXPECT_EQ(rect(row), (Rect{0, 50, 43, 69}));
    EXPECT_EQ(rect(a), (Rect{4, 55, 13, 64}));
    EXPECT_EQ(rect(b), (Rect{20, 54, 39, 65}));

    lv_obj_t* fixed = box(screen, 100, 20);
    lv_obj_set_pos(fixed, 0, 100);
    lv_obj_set_flex_flow(fixed, LV_FLEX_FLOW_ROW);
    lv_obj_set_style_pad_column(fixed, 4, 0);
    lv_obj_t* lead = box(fixed, 20, 20);
    lv_obj_t* grow = box(fixed, 5, 20);
    // Growing replaces the item's own width of 5: it gets 100 - 20 - 4 = 76 px, from 24 to 99.
    lv_obj_set_flex_grow(grow, 1);
    lv_obj_update_layout(screen);
    EXPECT_EQ(rect(lead), (Rect{0, 100, 19, 119}));
    EXPECT_EQ(rect(grow), (Rect{24, 100, 99, 119}));
}

// Free width is divided by the sum of the weights in whole pixels, and an item gets that unit
// times its weight. An item that hits its min or max is fixed there and the rest is shared again:
// with 120 held by the first, 80 / 3 gives a unit of 26, so 26 and 52, and 2 px stay unused.
// Likewise 101 / 2 gives 50, hence 100 for a weight of 2.
TEST_F(LayoutTest, GrowSharesWholeUnitsWithinMinAndMax) {
    const struct {
        const char* what;
        int32_t row_width;
        std::vector<uint8_t> grows;
        int32_t max_first;
        int32_t min_first;
        std::vector<int32_t> widths;
    } cases[] = {
        {"equal shares", 200, {1, 1}, LV_COORD_MAX, 0, {100, 100}},
        {"max on the first", 200, {1, 1}, 30, 0, {30, 170}},
        {"min on the first", 200, {1, 1, 2}, LV_COORD_MAX, 120, {120, 26, 52}},
        {"a unit per weight", 101, {2}, LV_COORD_MAX, 0, {100}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        lv_obj_t* row = box(screen, c.row_width, 20);
        lv_obj_set_flex_flow(row, LV_FLEX_FLOW_ROW);
        std::vector<lv_obj_t*> items;
        for (uint8_t grow : c.grows) {
            items.push_back(box(row, 5, 20));
            lv_obj_set_flex_grow(items.back(), grow);
        }
        lv_obj_set_style_max_width(items[0], c.max_first, 0);
        lv_obj_set_style_min_width(items[0], c.min_first, 0);
        lv_obj_update_layout(screen);
        std::vector<int32_t> widths;
        for (lv_obj_t* item : items) widths.push_back(lv_obj_get_width(item));
        EXPECT_EQ(widths, c.widths);
        lv_obj_delete(row);
    }
}

// The free space is negative, 100 - 120 = -20, and is split over two gaps, so an item starts 10 px
// before the previous one ends.
TEST_F(LayoutTest, SpaceBetweenOverlapsOverflowingItems) {
    lv_obj_t* row = box(screen, 100, 20);
    lv_obj_set_flex_flow(row, LV_FLEX_FLOW_ROW);
    lv_obj_set_flex_align(row, LV_FLEX_ALIGN_SPACE_BETWEEN, LV_FLEX_ALIGN_START, LV_FLEX_ALIGN_START);
    lv_obj_t* items[] = {box(row, 40, 10), box(row, 40, 10), box(row, 40, 10)};
    lv_obj_update_layout(screen);
    EXPECT_EQ(lv_obj_get_x(items[0]), 0);
    EXPECT_EQ(lv_obj_get_x(items[1]), 30);
    EXPECT_EQ(lv_obj_get_x(items[2]), 60);
}

TEST_F(LayoutTest, ColumnWithGapAndHiddenItem) {
    lv_obj_t* col = box(screen, 50, 100);
    lv_obj_set_flex_flow(col, LV_FLEX_FLOW_COLUMN);
    lv_obj_set_style_pad_row(col, 3, 0);
    lv_obj_t* a = box(col, 50, 10);
    lv_obj_t* hidden = box(col, 50, 10);
    lv_obj_t* c = box(col, lv_pct(50), 10);
    lv_obj_add_flag(hidden, LV_OBJ_FLAG_HIDDEN);
    lv_obj_update_layout(screen);
    EXPECT_EQ(rect(a), (Rect{0, 0, 49, 9}));
    EXPECT_EQ(rect(c), (Rect{0, 13, 24, 22}));
}

TEST_F(LayoutTest, AlignmentsAndPercentages) {
    lv_obj_t* parent = box(screen, 200, 100);
    lv_obj_set_style_pad_all(parent, 10, 0);
    // Percentages refer to the parent's content area, 180 x 80 inside the padding, so the child is
    // 90 x 80 and its y offset of 5 % is 4.
    lv_obj_t* child = box(parent, lv_pct(50), lv_pct(100));
    lv_obj_align(child, LV_ALIGN_TOP_MID, 0, lv_pct(5));
    lv_obj_t* small = box(parent, 20, 20);
    lv_obj_center(small);
    // Changes only the x offset; the centre alignment stays in force, which gives 10 + 90 - 10 + 7
    // = 97.
    lv_obj_set_x(small, 7);
    lv_obj_update_layout(screen);
    EXPECT_EQ(rect(child), (Rect{55, 14, 144, 93}));
    EXPECT_EQ(rect(small).x1, 97);
    EXPECT_EQ(lv_obj_get_x(child), 45);
    EXPECT_EQ(lv_obj_get_content_width(parent), 180);

    // align_to is one-shot: percentages of the base's size, taken at the call.
    lv_obj_t* follower = box(parent, 10, 10);
    // With right edges aligned x is 135, and 10 % of the child's width of 90 adds 9; the tops meet
    // at 14, and 10 % of its height of 80 takes off 8.
    lv_obj_align_to(follower, child, LV_ALIGN_TOP_RIGHT, lv_pct(10), lv_pct(-10));
    lv_obj_update_layout(screen);
    EXPECT_EQ(rect(follower), (Rect{144, 6, 153, 15}));
    lv_obj_align(child, LV_ALIGN_TOP_LEFT, 0, 0);
    lv_obj_update_layout(screen);
    EXPECT_EQ(rect(follower), (Rect{144, 6, 153, 15}));
}

// The two halves are rounded down separately: x = 90 - 10 = 80 and y = 42 - 5 = 37. Halving the
// difference instead would give 79 and 36, one pixel off.
TEST_F(LayoutTest, OddSizesCentreAsHalfTheParentMinusHalfTheChild) {
    lv_obj_t* parent = box(screen, 180, 84);
    const struct {
        lv_align_t align;
        bool align_to;
        lv_point_t at;
    } cases[] = {
        {LV_ALIGN_CENTER, false, {80, 37}},        {LV_ALIGN_TOP_MID, false, {80, 0}},
        {LV_ALIGN_BOTTOM_MID, false, {80, 73}},    {LV_ALIGN_LEFT_MID, false, {0, 37}},
        {LV_ALIGN_RIGHT_MID, false, {159, 37}},    {LV_ALIGN_CENTER, true, {80, 37}},
        {LV_ALIGN_OUT_BOTTOM_MID, true, {80, 84}}, {LV_ALIGN_OUT_RIGHT_MID, true, {180, 37}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.align << (c.align_to ? " align_to" : ""));
        lv_obj_t* child = box(parent, 21, 11);
        if (c.align_to) {
            lv_obj_align_to(child, parent, c.align, 0, 0);
        } else {
            lv_obj_align(child, c.align, 0, 0);
        }
        lv_obj_update_layout(screen);
        EXPECT_EQ(rect(child).x1, c.at.x);
        EXPECT_EQ(rect(child).y1, c.at.y);
        lv_obj_delete(child);
    }
}

TEST_F(LayoutTest, ContentSizeFollowsLvglsRule) {
    lv_obj_t* cont = box(screen, LV_SIZE_CONTENT, LV_SIZE_CONTENT);
    lv_obj_set_style_pad_all(cont, 5, 0);
    lv_obj_t* first = box(cont, 50, 10);
    lv_obj_set_pos(first, 26, 0);
    lv_obj_update_layout(screen);
    EXPECT_EQ(lv_obj_get_width(cont), 86);
    lv_obj_t* next = box(cont, 26, 10);
    lv_obj_align_to(next, first, LV_ALIGN_OUT_RIGHT_MID, 0, 0);
    lv_obj_update_layout(screen);
    EXPECT_EQ(lv_obj_get_width(cont), 112);
    lv_obj_t* corner = box(cont, 300, 10);
    // Aligned to the right with an offset of -3, this child is left out of the width although it
    // is 300 wide: its position depends on the width being computed, so counting it would be
    // circular.
    lv_obj_align(corner, LV_ALIGN_BOTTOM_RIGHT, -3, 0);
    lv_obj_update_layout(screen);
    EXPECT_EQ(lv_obj_get_width(cont), 112);
    EXPECT_EQ(lv_obj_get_height(cont), 20);
}

// A centred child without an offset does count towards the content size, as only its own size
// matters: 40 + 10 by 14 + 10 makes 50 x 24. The button's corner then follows from that size, 320
// - 50 = 270 and 172 - 24 = 148.
TEST_F(LayoutTest, AContentSizedButtonWrapsItsCentredChild) {
    lv_obj_t* button = lv_button_create(screen);
    lv_obj_remove_style_all(button);
    lv_obj_set_style_pad_all(button, 5, 0);
    lv_obj_align(button, LV_ALIGN_BOTTOM_RIGHT, 0, 0);
    lv_obj_t* text = box(button, 40, 14);
    lv_obj_center(text);
    lv_obj_update_layout(screen);
    EXPECT_EQ(rect(button), (Rect{270, 148, 319, 171}));
    EXPECT_EQ(rect(text), (Rect{275, 153, 314, 166}));
}

TEST_F(LayoutTest, ScreenFollowsTheRotation) {
    lv_display_set_rotation(disp, LV_DISPLAY_ROTATION_90);
    lv_obj_t* full = box(screen, lv_pct(100), lv_pct(100));
    lv_obj_update_layout(screen);
    EXPECT_EQ(lv_display_get_horizontal_resolution(disp), 172);
    EXPECT_EQ(rect(full), (Rect{0, 0, 171, 319}));
    // The area is given in the rotated 320 x 172 view of a 172 x 320 panel. Its y range 5 to 9
    // becomes x, and its x range is mirrored along the 320 side: 319 - 309 = 10 and 319 - 305 =
    // 14.
    lv_area_t area{305, 5, 309, 9};
    lv_display_set_rotation(disp, LV_DISPLAY_ROTATION_0);
    lv_display_t* panel = lv_display_create(172, 320);
    lv_display_set_rotation(panel, LV_DISPLAY_ROTATION_90);
    lv_display_rotate_area(panel, &area);
    EXPECT_EQ((Rect{area.x1, area.y1, area.x2, area.y2}), (Rect{5, 10, 9, 14}));
}

}  // namespace
