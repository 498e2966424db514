/*
 * Checks which value a style property resolves to for a given object, part and state: added styles
 * against local ones, inheritance from the parent, and the default theme's values. The tests
 * attach styles to objects on the fixture's screen and read them back through the style getters,
 * without looking at pixels. Tests that need a known start strip the theme's styles from the
 * object first. The last test covers the encodings underneath, of colours, percentages and pixel
 * sizes.
 */
#include "lvgl.h"
#include "lvgl_fixture.h"

namespace {

using StyleTest = LvglFixture;

// Packs the channels as 0xRRGGBB, so an expected value is written just like the argument of
// lv_color_hex.
uint32_t hex_of(lv_color_t c) {
    return (uint32_t{c.red} << 16) | (uint32_t{c.green} << 8) | c.blue;
}

TEST_F(StyleTest, HighestMatchingStateWinsThenLocalThenNewestAdded) {
    lv_obj_t* obj = lv_obj_create(screen);
    // The theme's styles go first, so that only the styles below compete.
    lv_obj_remove_style_all(obj);
    lv_style_t def_old, def_new, checked, pressed, focus_key, user1, user1_checked;
    // Each style has a colour of its own, so the colour read back tells which style won.
    const struct {
        lv_style_t* style;
        lv_style_selector_t selector;
        uint32_t colour;
    } styles[] = {
        {&def_old, LV_STATE_DEFAULT, 0x000001},
        {&def_new, LV_STATE_DEFAULT, 0x000002},
        {&checked, LV_STATE_CHECKED, 0x000003},
        {&pressed, LV_STATE_PRESSED, 0x000004},
        {&focus_key, LV_STATE_FOCUS_KEY, 0x000005},
        {&user1, LV_STATE_USER_1, 0x000006},
        {&user1_checked, LV_STATE_USER_1 | LV_STATE_CHECKED, 0x000007},
    };
    // The array order is the order of adding, which decides between def_old and def_new because
    // their selectors are equal.
    for (const auto& s : styles) {
        lv_style_init(s.style);
        lv_style_set_bg_color(s.style, lv_color_hex(s.colour));
        lv_obj_add_style(obj, s.style, s.selector);
    }
    // A style matches when all the states in its selector are set on the object, and the match
    // with the highest state value wins. With FOCUS_KEY, FOCUSED and CHECKED set, both checked and
    // focus_key match and the higher FOCUS_KEY gives 5. With USER_1 and PRESSED, user1_checked
    // does not match because CHECKED is missing, so user1 gives 6.
    const struct {
        lv_state_t state;
        uint32_t expected;
    } cases[] = {
        {LV_STATE_DEFAULT, 0x000002},
        {LV_STATE_CHECKED, 0x000003},
        {LV_STATE_PRESSED | LV_STATE_FOCUSED, 0x000004},
        {LV_STATE_FOCUS_KEY | LV_STATE_FOCUSED | LV_STATE_CHECKED, 0x000005},
        {LV_STATE_USER_1 | LV_STATE_PRESSED, 0x000006},
        {LV_STATE_USER_1 | LV_STATE_CHECKED, 0x000007},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.state);
        // Added states pile up, so each case has to start from none.
        lv_obj_remove_state(obj, LV_STATE_ANY);
        lv_obj_add_state(obj, c.state);
        EXPECT_EQ(hex_of(lv_obj_get_style_bg_color(obj, LV_PART_MAIN)), c.expected);
    }

    // A local DEFAULT value beats every added DEFAULT style but loses to CHECKED while checked.
    lv_obj_set_style_bg_color(obj, lv_color_hex(0x0000AA), 0);
    lv_obj_remove_state(obj, LV_STATE_ANY);
    EXPECT_EQ(hex_of(lv_obj_get_style_bg_color(obj, LV_PART_MAIN)), 0x0000AAu);
    lv_obj_add_state(obj, LV_STATE_CHECKED);
    EXPECT_EQ(hex_of(lv_obj_get_style_bg_color(obj, LV_PART_MAIN)), 0x000003u);
    for (const auto& s : styles) lv_style_reset(s.style);
}

TEST_F(StyleTest, PartsAreSeparateAndTextPropertiesInherit) {
    lv_obj_t* parent = lv_obj_create(screen);
    lv_obj_t* child = lv_obj_create(parent);
    lv_obj_set_style_text_color(parent, lv_color_hex(0x123456), 0);
    lv_obj_set_style_bg_opa(parent, LV_OPA_50, 0);
    // Without styles of its own the child has no text colour, so the lookup goes on to the parent,
    // for the knob as well as the main part.
    lv_obj_remove_style_all(child);
    lv_obj_set_style_bg_opa(child, LV_OPA_70, LV_PART_KNOB);
    EXPECT_EQ(hex_of(lv_obj_get_style_text_color(child, LV_PART_MAIN)), 0x123456u);
    EXPECT_EQ(hex_of(lv_obj_get_style_text_color(child, LV_PART_KNOB)), 0x123456u);
    // Background opacity is not inherited: the parent's 50 % is ignored and the property's default
    // is returned.
    EXPECT_EQ(lv_obj_get_style_bg_opa(child, LV_PART_MAIN), LV_OPA_TRANSP);
    EXPECT_EQ(lv_obj_get_style_bg_opa(child, LV_PART_KNOB), LV_OPA_70);
    // No style sets these three, so they show the defaults: an opaque border, no width limit and a
    // width of LV_DPI_DEF.
    EXPECT_EQ(lv_obj_get_style_border_opa(child, LV_PART_MAIN), LV_OPA_COVER);
    EXPECT_EQ(lv_obj_get_style_max_width(child, LV_PART_MAIN), LV_COORD_MAX);
    EXPECT_EQ(lv_obj_get_style_width(child, LV_PART_MAIN), LV_DPI_DEF);
}

TEST_F(StyleTest, RemoveStyleMatchesPartAndStateExactlyUnlessAny) {
    lv_obj_t* obj = lv_obj_create(screen);
    lv_obj_remove_style_all(obj);
    lv_obj_set_style_radius(obj, 1, LV_PART_KNOB);
    // A selector is a part and a state ORed together; the cast turns the part into the selector
    // type first.
    lv_obj_set_style_radius(obj, 2, static_cast<lv_style_selector_t>(LV_PART_KNOB) | LV_STATE_PRESSED);
    lv_obj_set_style_radius(obj, 3, LV_PART_MAIN);
    // A null style stands for any style, but the selector must be equal: only radius 1 goes, while
    // the knob's pressed 2 and the main part's 3 stay.
    lv_obj_remove_style(obj, nullptr, LV_PART_KNOB);
    lv_obj_add_state(obj, LV_STATE_PRESSED);
    EXPECT_EQ(lv_obj_get_style_radius(obj, LV_PART_KNOB), 2);
    lv_obj_remove_state(obj, LV_STATE_PRESSED);
    // Nothing is left for the unpressed knob, and it does not borrow the main part's 3.
    EXPECT_EQ(lv_obj_get_style_radius(obj, LV_PART_KNOB), 0);
    lv_obj_remove_style(obj, nullptr, static_cast<lv_style_selector_t>(LV_PART_ANY) | LV_STATE_ANY);
    EXPECT_EQ(lv_obj_get_style_radius(obj, LV_PART_MAIN), 0);
}

TEST_F(StyleTest, ASharedStyleChangeIsSeenAfterReport) {
    lv_style_t style;
    lv_style_init(&style);
    lv_style_set_pad_all(&style, 4);
    lv_obj_t* obj = lv_obj_create(screen);
    lv_obj_add_style(obj, &style, 0);
    lv_obj_add_style(obj, &style, 0);
    EXPECT_EQ(lv_obj_get_style_pad_left(obj, LV_PART_MAIN), 4);
    lv_style_set_pad_left(&style, 9);
    // The object refers to the shared style and holds no copy; the report makes the library
    // refresh the objects that use it.
    lv_obj_report_style_change(&style);
    EXPECT_EQ(lv_obj_get_style_pad_left(obj, LV_PART_MAIN), 9);
    lv_obj_remove_style(obj, &style, 0);
    // One removal is enough although the style was added twice. The 13 is the theme's own padding
    // showing through again.
    EXPECT_EQ(lv_obj_get_style_pad_left(obj, LV_PART_MAIN), 13);
    lv_style_reset(&style);
}

TEST_F(StyleTest, DefaultThemeGivesTheLibrarysGeometryAndColours) {
    // White on white, light, at 320 px and 130 dpi.
    lv_theme_t* th = lv_theme_default_init(disp, lv_color_white(), lv_color_hex(0x00FF00), false, nullptr);
    lv_display_set_theme(disp, th);
    lv_obj_t* card = lv_obj_create(screen);
    lv_obj_t* button = lv_button_create(screen);
    const lv_part_t main = LV_PART_MAIN;
    const lv_part_t bar = LV_PART_SCROLLBAR;
    // Each row sets a state on an object and reads one numeric property of one part. The outline
    // rows show that the button's focus outline hangs on FOCUS_KEY: it is 2 wide with that state
    // and 0 with FOCUSED alone.
    const struct {
        const char* what;
        lv_obj_t* obj;
        lv_state_t state;
        lv_part_t part;
        lv_style_prop_t prop;
        int32_t expected;
    } cases[] = {
        {"screen bg", screen, LV_STATE_DEFAULT, main, LV_STYLE_BG_OPA, LV_OPA_COVER},
        {"screen gap", screen, LV_STATE_DEFAULT, main, LV_STYLE_PAD_ROW, 8},
        {"screen column gap", screen, LV_STATE_DEFAULT, main, LV_STYLE_PAD_COLUMN, 8},
        {"screen pad", screen, LV_STATE_DEFAULT, main, LV_STYLE_PAD_LEFT, 0},
        {"screen scrollbar width", screen, LV_STATE_DEFAULT, bar, LV_STYLE_WIDTH, 4},
        {"card pad", card, LV_STATE_DEFAULT, main, LV_STYLE_PAD_TOP, 13},
        {"card gap", card, LV_STATE_DEFAULT, main, LV_STYLE_PAD_COLUMN, 8},
        {"card border", card, LV_STATE_DEFAULT, main, LV_STYLE_BORDER_WIDTH, 2},
        {"card border after children", card, LV_STATE_DEFAULT, main, LV_STYLE_BORDER_POST, 1},
        {"card radius", card, LV_STATE_DEFAULT, main, LV_STYLE_RADIUS, 7},
        {"card line", card, LV_STATE_DEFAULT, main, LV_STYLE_LINE_WIDTH, 1},
        {"card has no focus outline", card, LV_STATE_FOCUS_KEY, main, LV_STYLE_OUTLINE_WIDTH, 0},
        {"card scrollbar pad", card, LV_STATE_DEFAULT, bar, LV_STYLE_PAD_RIGHT, 6},
        {"card scrollbar opa", card, LV_STATE_DEFAULT, bar, LV_STYLE_BG_OPA, LV_OPA_40},
        {"card scrollbar radius", card, LV_STATE_DEFAULT, bar, LV_STYLE_RADIUS, LV_RADIUS_CIRCLE},
        {"button pad hor", button, LV_STATE_DEFAULT, main, LV_STYLE_PAD_RIGHT, 13},
        {"button pad ver", button, LV_STATE_DEFAULT, main, LV_STYLE_PAD_BOTTOM, 8},
        {"button gap", button, LV_STATE_DEFAULT, main, LV_STYLE_PAD_ROW, 4},
        {"button radius", button, LV_STATE_DEFAULT, main, LV_STYLE_RADIUS, 7},
        {"button border", button, LV_STATE_DEFAULT, main, LV_STYLE_BORDER_WIDTH, 0},
        {"button focus outline", button, LV_STATE_FOCUS_KEY | LV_STATE_FOCUSED, main, LV_STYLE_OUTLINE_WIDTH,
         2},
        {"button focus outline pad", button, LV_STATE_FOCUS_KEY, main, LV_STYLE_OUTLINE_PAD, 2},
        {"button focus outline opa", button, LV_STATE_FOCUS_KEY, main, LV_STYLE_OUTLINE_OPA, LV_OPA_50},
        {"button plain outline", button, LV_STATE_FOCUSED, main, LV_STYLE_OUTLINE_WIDTH, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // The rows share their objects, so a state left from the row before would change the
        // result.
        lv_obj_set_state(c.obj, LV_STATE_ANY, false);
        lv_obj_add_state(c.obj, c.state);
        // Read without letting time pass, so a property that the theme animates on a state change
        // would still give its old value here.
        EXPECT_EQ(lv_obj_get_style_prop(c.obj, c.part, c.prop).num, c.expected);
    }
    // The last row leaves the button FOCUSED; the colours below are meant for the default state.
    lv_obj_set_state(button, LV_STATE_ANY, false);
    EXPECT_EQ(hex_of(lv_obj_get_style_bg_color(screen, LV_PART_MAIN)), 0xF5F5F5u);
    EXPECT_EQ(hex_of(lv_obj_get_style_bg_color(card, LV_PART_MAIN)), 0xFFFFFFu);
    EXPECT_EQ(hex_of(lv_obj_get_style_border_color(card, LV_PART_MAIN)), 0xE0E0E0u);
    EXPECT_EQ(hex_of(lv_obj_get_style_bg_color(card, LV_PART_SCROLLBAR)), 0x9E9E9Eu);
    EXPECT_EQ(hex_of(lv_obj_get_style_line_color(card, LV_PART_MAIN)), 0x9E9E9Eu);
    EXPECT_EQ(hex_of(lv_obj_get_style_text_color(card, LV_PART_MAIN)), 0x212121u);
    EXPECT_EQ(hex_of(lv_obj_get_style_text_color(button, LV_PART_MAIN)), 0xFFFFFFu);
    // No font given: the library's 14 px font, inherited by everything on the screen.
    EXPECT_EQ(lv_obj_get_style_text_font(screen, LV_PART_MAIN), &lv_font_montserrat_14);
    EXPECT_EQ(lv_obj_get_style_text_font(button, LV_PART_MAIN), &lv_font_montserrat_14);
    EXPECT_EQ(lv_theme_get_font_normal(card), &lv_font_montserrat_14);
    // The colour moves to the checked one over the theme's delayed transition.
    lv_obj_add_state(button, LV_STATE_CHECKED);
    // Still the primary white right after the state change. The five steps of 41 ms, 205 ms
    // together, outlast the delay and the fade, and the secondary green passed to the theme is
    // reached.
    EXPECT_EQ(hex_of(lv_obj_get_style_bg_color(button, LV_PART_MAIN)), 0xFFFFFFu);
    steps(5, 41);
    EXPECT_EQ(hex_of(lv_obj_get_style_bg_color(button, LV_PART_MAIN)), 0x00FF00u);

    // A button with nothing in it is still big enough to press.
    lv_obj_update_layout(screen);
    // Only the padding is left: 13 + 13 = 26 across and 8 + 8 = 16 down, with a border of 0.
    EXPECT_EQ(lv_obj_get_width(button), 26);
    EXPECT_EQ(lv_obj_get_height(button), 16);

    // Re-initialising restyles the objects that use the theme.
    lv_theme_default_init(disp, lv_color_white(), lv_color_white(), true, nullptr);
    // The dark flag alone moves the screen to the dark background; the theme is not set on the
    // display again.
    EXPECT_EQ(hex_of(lv_obj_get_style_bg_color(screen, LV_PART_MAIN)), 0x15171Au);
}

TEST_F(StyleTest, ColoursAndPercentages) {
    const lv_color_t c = lv_color_hex(0x112233);
    const auto* bytes = reinterpret_cast<const uint8_t*>(&c);
    // The colour is stored blue first and red last, the reverse of how the hex number is written.
    EXPECT_EQ(bytes[0], 0x33);
    EXPECT_EQ(bytes[2], 0x11);
    // Each digit is doubled: 1 becomes 11, F becomes FF and 8 becomes 88.
    EXPECT_EQ(hex_of(lv_color_hex3(0x1F8)), 0x11FF88u);
    // A percentage is the number with bit 29 (0x20000000) set, so 100 is stored as 0x20000000 +
    // 0x64.
    EXPECT_EQ(lv_pct(100), 0x20000064);
    EXPECT_EQ(lv_pct(0), 0x20000000);
    // Negative percentages are stored above the positive ones: 0x0FFFFFFF + 12 = 0x1000000B, and
    // bit 29 makes it 0x3000000B.
    EXPECT_EQ(lv_pct(-12), 0x3000000B);
    EXPECT_EQ(lv_pct_to_px(lv_pct(50), 180), 90);
    EXPECT_EQ(lv_pct_to_px(lv_pct(-10), 80), -8);
    // LV_SIZE_CONTENT is a special coordinate too, but no percentage, so it must come back
    // unchanged.
    EXPECT_EQ(lv_pct_to_px(LV_SIZE_CONTENT, 80), LV_SIZE_CONTENT);
    EXPECT_EQ(lv_color_format_get_size(LV_COLOR_FORMAT_RGB565), 2);
    EXPECT_EQ(lv_color_format_get_size(LV_COLOR_FORMAT_RGB888), 3);
    EXPECT_EQ(lv_color_format_get_size(LV_COLOR_FORMAT_ARGB8888), 4);
}

}  // namespace
