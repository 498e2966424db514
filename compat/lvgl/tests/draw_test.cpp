// Golden pixels of each primitive on a memory display.
#include <vector>

#include "draw_fixture.h"

namespace {

class DrawTest : public DrawFixture {};

// The box covers columns 20 to 79 and rows 20 to 59. The border grows inwards, over rows 20 to 22,
// while pad and outline grow outwards: rows 19 and 18 stay empty, 17 and 16 are outline. On the
// right the outline starts at 80 + 2 = 82.
TEST_F(DrawTest, RoundedRectangleWithBorderAndOutline) {
    lv_obj_t* box = plain(screen, 20, 20, 60, 40);
    lv_obj_set_style_radius(box, 10, 0);
    lv_obj_set_style_bg_color(box, lv_color_hex(0xFF0000), 0);
    lv_obj_set_style_bg_opa(box, LV_OPA_COVER, 0);
    lv_obj_set_style_border_width(box, 3, 0);
    lv_obj_set_style_border_color(box, lv_color_hex(0x00FF00), 0);
    lv_obj_set_style_outline_width(box, 2, 0);
    lv_obj_set_style_outline_pad(box, 2, 0);
    lv_obj_set_style_outline_color(box, lv_color_hex(0x0000FF), 0);
    render();

    EXPECT_EQ(px(50, 40), 0xFF0000u);  // background
    EXPECT_EQ(px(50, 20), 0x00FF00u);  // border, three rows
    EXPECT_EQ(px(50, 22), 0x00FF00u);
    EXPECT_EQ(px(50, 23), 0xFF0000u);
    EXPECT_EQ(px(79, 40), 0x00FF00u);
    EXPECT_EQ(px(50, 19), 0x000000u);  // outline pad
    EXPECT_EQ(px(50, 18), 0x000000u);
    EXPECT_EQ(px(50, 17), 0x0000FFu);  // outline, two rows
    EXPECT_EQ(px(50, 16), 0x0000FFu);
    EXPECT_EQ(px(50, 15), 0x000000u);
    EXPECT_EQ(px(82, 40), 0x0000FFu);
    // The corners are round: the outline's runs through the box's own corner pixel and leaves its own
    // corner out.
    EXPECT_EQ(px(20, 20), 0x0000FFu);
    EXPECT_EQ(px(16, 16), 0x000000u);
    // On the curve border and background are anti-aliased: part green, a little red, over black.
    const uint32_t edge = px(22, 23);
    // The middle of pixel (22, 23) is about 9.9 from the corner's centre, so the edge at radius 10
    // passes through the pixel and covers it only in part.
    EXPECT_GT(red_of(edge), 0);
    EXPECT_LT(red_of(edge), green_of(edge));
    EXPECT_EQ(blue_of(edge), 0);
    EXPECT_GT(green_of(edge), 60);
    EXPECT_LT(green_of(edge), 230);
}

// The box ends at row 59, so a bottom border of 2 takes rows 58 and 59. The background must reach
// the other three edges, with no gap left for the missing sides.
TEST_F(DrawTest, BorderOnlyOnTheChosenSides) {
    lv_obj_t* box = plain(screen, 20, 20, 40, 40);
    lv_obj_set_style_bg_color(box, lv_color_hex(0xFF0000), 0);
    lv_obj_set_style_bg_opa(box, LV_OPA_COVER, 0);
    lv_obj_set_style_border_width(box, 2, 0);
    lv_obj_set_style_border_color(box, lv_color_hex(0xFFFFFF), 0);
    lv_obj_set_style_border_side(box, LV_BORDER_SIDE_BOTTOM, 0);
    render();
    EXPECT_EQ(px(40, 59), 0xFFFFFFu);
    EXPECT_EQ(px(40, 58), 0xFFFFFFu);
    EXPECT_EQ(px(40, 20), 0xFF0000u);
    EXPECT_EQ(px(20, 40), 0xFF0000u);
    EXPECT_EQ(px(59, 40), 0xFF0000u);
}

TEST_F(DrawTest, ChildrenAreClippedToTheParentAndItsRoundedCorner) {
    lv_obj_t* parent = plain(screen, 20, 20, 40, 40);
    lv_obj_set_style_radius(parent, 12, 0);
    // This flag adds the rounded corner to the clipping. The middle of pixel (20, 20) is about 16
    // from the corner's centre, beyond the radius of 12, so the child must not show there.
    lv_obj_set_style_clip_corner(parent, true, 0);
    lv_obj_t* child = plain(parent, -10, -10, 80, 80);
    lv_obj_set_style_bg_color(child, lv_color_hex(0x0000FF), 0);
    lv_obj_set_style_bg_opa(child, LV_OPA_COVER, 0);
    render();
    EXPECT_EQ(px(40, 40), 0x0000FFu);
    EXPECT_EQ(px(40, 20), 0x0000FFu);
    EXPECT_EQ(px(40, 19), 0x000000u);  // outside the parent
    EXPECT_EQ(px(61, 40), 0x000000u);
    EXPECT_EQ(px(20, 20), 0x000000u);  // cut by the corner
    EXPECT_EQ(px(59, 59), 0x000000u);
}

TEST_F(DrawTest, OpacityFadesAnObjectAndItsChildren) {
    for (bool layered : {false, true}) {
        SCOPED_TRACE(layered ? "opa_layered" : "opa");
        lv_obj_t* box = plain(screen, 20, 20, 40, 40);
        lv_obj_set_style_bg_color(box, lv_color_hex(0xFFFFFF), 0);
        lv_obj_set_style_bg_opa(box, LV_OPA_COVER, 0);
        // The child covers 30 to 39 on both axes. Faded on its own, its red mixes evenly with the
        // box's 7F grey: red (FF + 7F) / 2 = BF, green and blue 3F. Faded as part of a layer, it
        // hides the box first, and half of pure red over black is 7F0000.
        lv_obj_t* child = plain(box, 10, 10, 10, 10);
        lv_obj_set_style_bg_color(child, lv_color_hex(0xFF0000), 0);
        lv_obj_set_style_bg_opa(child, LV_OPA_COVER, 0);
        if (layered) {
            lv_obj_set_style_opa_layered(box, LV_OPA_50, 0);
        } else {
            lv_obj_set_style_opa(box, LV_OPA_50, 0);
        }
        render();
        EXPECT_TRUE(near_color(px(25, 25), 0x7F7F7F));
        // Through a layer the child covers the box before the whole is faded; without, each is faded.
        EXPECT_TRUE(near_color(px(35, 35), layered ? 0x7F0000 : 0xBF3F3F, 2));
        // Without this the second pass would blend over the first pass's box.
        lv_obj_delete(box);
    }
}

// A 2x1 ARGB8888 icon: half-transparent red, then opaque green.
const uint8_t kIconPixels[] = {0x00, 0x00, 0xFF, 0x80, 0x00, 0xFF, 0x00, 0xFF};

// Though returned by value, the descriptor still points at kIconPixels, which lives as long as the
// program. Fields not set here, the stride among them, are zero from the braces.
lv_image_dsc_t icon() {
    lv_image_dsc_t dsc{};
    dsc.header.magic = LV_IMAGE_HEADER_MAGIC;
    dsc.header.cf = LV_COLOR_FORMAT_ARGB8888;
    dsc.header.w = 2;
    dsc.header.h = 1;
    dsc.data_size = sizeof kIconPixels;
    dsc.data = kIconPixels;
    return dsc;
}

// On the blue screen, red at alpha 0x80 leaves 0x7F of the blue, while the opaque pixel replaces
// it entirely. In the faded copy that pixel keeps 0x7F of its green and lets 0x80 of blue through.
// Column 12 is just past the icon's two columns.
TEST_F(DrawTest, AnArgbIconIsBlendedOverAColour) {
    lv_obj_set_style_bg_color(screen, lv_color_hex(0x0000FF), 0);
    const lv_image_dsc_t dsc = icon();
    lv_obj_t* image = lv_image_create(screen);
    lv_image_set_src(image, &dsc);
    lv_obj_set_pos(image, 10, 10);
    lv_obj_t* faded = lv_image_create(screen);
    lv_image_set_src(faded, &dsc);
    lv_obj_set_pos(faded, 10, 20);
    lv_obj_set_style_image_opa(faded, LV_OPA_50, 0);
    render();
    EXPECT_EQ(lv_obj_get_width(image), 2);
    EXPECT_TRUE(near_color(px(10, 10), 0x80007F));
    EXPECT_EQ(px(11, 10), 0x00FF00u);
    EXPECT_TRUE(near_color(px(11, 20), 0x007F80));
    EXPECT_EQ(px(12, 10), 0x0000FFu);
}

TEST_F(DrawTest, ARecolouredImageMixesTowardsTheColour) {
    const lv_image_dsc_t dsc = icon();
    lv_obj_t* image = lv_image_create(screen);
    lv_image_set_src(image, &dsc);
    lv_obj_set_style_image_recolor(image, lv_color_hex(0xFFFFFF), 0);
    lv_obj_set_style_image_recolor_opa(image, LV_OPA_COVER, 0);
    render();
    // The second pixel is opaque, so the recolour shows here without any of the black behind it.
    EXPECT_EQ(px(1, 0), 0xFFFFFFu);
}

// A 3x1 RGB888 strip: red, green, blue.
const uint8_t kStrip[] = {0x00, 0x00, 0xFF, 0x00, 0xFF, 0x00, 0xFF, 0x00, 0x00};

TEST_F(DrawTest, ARotatedImageTurnsAroundItsPivot) {
    lv_image_dsc_t dsc{};
    dsc.header.magic = LV_IMAGE_HEADER_MAGIC;
    dsc.header.cf = LV_COLOR_FORMAT_RGB888;
    dsc.header.w = 3;
    dsc.header.h = 1;
    dsc.data_size = sizeof kStrip;
    dsc.data = kStrip;
    lv_obj_t* image = lv_image_create(screen);
    lv_image_set_src(image, &dsc);
    lv_obj_set_pos(image, 50, 50);
    // Without smoothing, whole pixels keep their exact colours and can be compared with EXPECT_EQ.
    lv_image_set_antialias(image, false);
    // The pivot is relative to the image, so it lies at (51, 50) on the screen, and angles are in
    // tenths of a degree. The red pixel, left of the pivot, turns to (50, 49), above the object's
    // only row, so the drawing has to reach outside the object's box.
    lv_image_set_pivot(image, 1, 0);
    lv_image_set_rotation(image, 900);
    render();
    // Clockwise by 90 degrees around the top-left corner of the green pixel.
    EXPECT_EQ(px(50, 49), 0xFF0000u);
    EXPECT_EQ(px(50, 50), 0x00FF00u);
    EXPECT_EQ(px(50, 51), 0x0000FFu);
    EXPECT_EQ(px(51, 50), 0x000000u);
    EXPECT_EQ(px(52, 50), 0x000000u);
    EXPECT_EQ(lv_obj_get_width(image), 3);
    EXPECT_EQ(lv_image_get_rotation(image), 900);
    // A negative angle reads back as its positive equivalent: 3600 - 900 = 2700.
    lv_image_set_rotation(image, -900);
    EXPECT_EQ(lv_image_get_rotation(image), 2700);
}

// One arc and which ends of the ring it should show. Angles are degrees, clockwise from the right,
// so 90 is the bottom. A start beyond the end runs on through 360, as 180 to 0 does over the top.
struct ArcCase {
    int32_t start;
    int32_t end;
    bool top;     // the ring's top at 270 degrees is drawn
    bool bottom;  // and its bottom at 90
};

// The ring reaches 10 px inwards from radius 40 around (60, 60), so rows 95 and 24 of column 60
// fall within the band and row 19 just beyond it. The user data must point at an ArcCase that
// lives until the render.
void draw_arc_cb(lv_event_t* e) {
    const auto* c = static_cast<const ArcCase*>(lv_event_get_user_data(e));
    lv_draw_arc_dsc_t dsc;
    lv_draw_arc_dsc_init(&dsc);
    dsc.color = lv_color_hex(0xFFFFFF);
    dsc.width = 10;
    dsc.center = {60, 60};
    dsc.radius = 40;
    dsc.start_angle = c->start;
    dsc.end_angle = c->end;
    lv_draw_arc(lv_event_get_layer(e), &dsc);
}

TEST_F(DrawTest, ArcsAtNoneHalfAndFull) {
    // 0 %, 50 % and 100 % of a 0...360 arc.
    const ArcCase cases[] = {
        {0, 0, false, false}, {0, 180, false, true}, {0, 360, true, true}, {180, 0, true, false}};
    for (const ArcCase& c : cases) {
        SCOPED_TRACE(testing::Message() << c.start << "..." << c.end);
        lv_obj_t* holder = plain(screen, 0, 0, 120, 120);
        lv_obj_add_event_cb(holder, draw_arc_cb, LV_EVENT_DRAW_MAIN, const_cast<ArcCase*>(&c));
        render();
        EXPECT_EQ(px(60, 95) == 0xFFFFFFu, c.bottom);
        EXPECT_EQ(px(60, 24) == 0xFFFFFFu, c.top);
        EXPECT_EQ(px(60, 60), 0x000000u);  // inside the ring
        EXPECT_EQ(px(60, 19), 0x000000u);  // outside it
        // The ring's outer edge is anti-aliased wherever it is drawn.
        const uint32_t edge = px(60 + 28, 60 + 28);
        // Pixel (88, 88) lies at 45 degrees, about 28 x 1.41 = 39.6 from the centre. Both arcs
        // that show the bottom also cover this angle, so the check hangs on c.bottom.
        EXPECT_TRUE(!c.bottom || (red_of(edge) > 0 && red_of(edge) < 255));
        lv_obj_delete(holder);
    }
}

// A width of 3 centred on row 100 gives rows 99 to 101, and both end columns, 10 and 100, belong
// to the line.
void draw_line_cb(lv_event_t* e) {
    lv_draw_line_dsc_t dsc;
    lv_draw_line_dsc_init(&dsc);
    dsc.color = lv_color_hex(0x00FF00);
    dsc.width = 3;
    dsc.p1 = {10, 100};
    dsc.p2 = {100, 100};
    lv_draw_line(lv_event_get_layer(e), &dsc);
}

TEST_F(DrawTest, AHorizontalLineCoversItsEndPixelsAndItsWidth) {
    lv_obj_add_event_cb(screen, draw_line_cb, LV_EVENT_DRAW_MAIN, nullptr);
    render();
    for (int32_t y : {99, 100, 101}) {
        EXPECT_EQ(px(10, y), 0x00FF00u);
        EXPECT_EQ(px(100, y), 0x00FF00u);
    }
    EXPECT_EQ(px(9, 100), 0x000000u);
    EXPECT_EQ(px(101, 100), 0x000000u);
    EXPECT_EQ(px(50, 98), 0x000000u);
    EXPECT_EQ(px(50, 102), 0x000000u);
}

TEST_F(DrawTest, DrawEventsComeInTheLibrarysOrder) {
    std::vector<lv_event_code_t> seen;
    lv_obj_t* parent = plain(screen, 0, 0, 50, 50);
    lv_obj_t* child = plain(parent, 0, 0, 10, 10);
    const auto record = [](lv_event_t* e) {
        auto* log = static_cast<std::vector<lv_event_code_t>*>(lv_event_get_user_data(e));
        const lv_event_code_t code = lv_event_get_code(e);
        // Relies on the event enum listing the draw events in one run from MAIN_BEGIN to POST_END;
        // events outside it are ignored.
        if (code >= LV_EVENT_DRAW_MAIN_BEGIN && code <= LV_EVENT_DRAW_POST_END) {
            EXPECT_NE(lv_event_get_layer(e), nullptr);
            log->push_back(code);
        }
    };
    lv_obj_add_event_cb(parent, record, LV_EVENT_ALL, &seen);
    lv_obj_add_event_cb(child, record, LV_EVENT_ALL, &seen);
    render();
    const std::vector<lv_event_code_t> one = {LV_EVENT_DRAW_MAIN_BEGIN, LV_EVENT_DRAW_MAIN,
                                              LV_EVENT_DRAW_MAIN_END};
    const std::vector<lv_event_code_t> post = {LV_EVENT_DRAW_POST_BEGIN, LV_EVENT_DRAW_POST,
                                               LV_EVENT_DRAW_POST_END};
    // The child's groups sit between the parent's main and post groups. Each group appears once
    // per object, so drawing an object twice would fail as well.
    std::vector<lv_event_code_t> expected = one;
    expected.insert(expected.end(), one.begin(), one.end());    // the child's main
    expected.insert(expected.end(), post.begin(), post.end());  // the child's post
    expected.insert(expected.end(), post.begin(), post.end());  // then the parent's
    EXPECT_EQ(seen, expected);
}

}  // namespace
