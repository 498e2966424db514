/*
 * Builds the default theme and puts its styles on objects. lv_theme_default_init stores colours,
 * font and mode in one static DefaultTheme and fills its styles from them, scaled to the display's
 * dpi. Later, lv::theme_apply_styles finds the theme of an object's display and calls the
 * callbacks of its parent chain, here apply, which picks styles by widget class. Objects refer to
 * the shared styles and do not get their own, so a second init changes existing objects too once
 * they are told to refresh.
 */
#include <algorithm>
#include <array>

#include "core/lv_obj_private.h"
#include "display/lv_display_private.h"
#include "themes/lv_theme_private.h"

namespace {

// Objects point at the styles, and the styles point at the transitions, the filters and, through
// user_data, at disabled_grey. All of it therefore has to stay at one address for as long as
// objects use the theme.
struct DefaultTheme {
    lv_theme_t theme{};
    bool inited = false;
    bool dark = false;
    lv_style_t scrollbar{};
    lv_style_t screen{};
    lv_style_t card{};
    lv_style_t button{};
    lv_style_t button_checked{};
    lv_style_t outline_primary{};
    lv_style_t outline_secondary{};
    lv_style_t circle{};
    lv_style_t anim_fast{};
    lv_style_t pad_small{};
    lv_style_t bg_color_grey{};
    lv_style_t bg_color_white{};
    lv_style_t bg_color_primary{};
    lv_style_t bg_color_primary_muted{};
    lv_style_t knob{};
    lv_style_t switch_knob{};
    lv_style_t arc_indic{};
    lv_style_t arc_indic_primary{};
    lv_style_t chart_bg{};
    lv_style_t chart_series{};
    lv_style_t chart_indic{};
    lv_style_t transition_delayed{};
    lv_style_t transition_normal{};
    lv_style_t pressed{};
    lv_style_t grow{};
    lv_style_t disabled{};
    lv_style_transition_dsc_t trans_delayed{};
    lv_style_transition_dsc_t trans_normal{};
    lv_color_filter_dsc_t dark_filter{};
    lv_color_filter_dsc_t grey_filter{};
    lv_color_t disabled_grey{};  // what the disabled filter mixes in
};

// Grey shades of the theme's palette.
constexpr uint32_t kGreyMain = 0x9E9E9E;
constexpr uint32_t kGreyLight = 0xE0E0E0;
constexpr uint32_t kGreyDark = 0x616161;

// What the state looks animate, each over the transition time.
constexpr lv_style_prop_t kTransitionProps[] = {
    LV_STYLE_BG_OPA,           LV_STYLE_BG_COLOR,         LV_STYLE_TRANSFORM_WIDTH,
    LV_STYLE_TRANSFORM_HEIGHT, LV_STYLE_TRANSLATE_Y,      LV_STYLE_TRANSLATE_X,
    LV_STYLE_COLOR_FILTER_OPA, LV_STYLE_COLOR_FILTER_DSC, LV_STYLE_PROP_INV};
constexpr uint32_t kTransitionTime = 80;
constexpr uint32_t kTransitionDelay = 70;

// opa is the share of black: at 35 of 255 a channel of 200 drops to about 172.
lv_color_t darken_filter(const lv_color_filter_dsc_t*, lv_color_t color, lv_opa_t opa) {
    return lv_color_mix(lv_color_black(), color, opa);
}

// user_data must point to a colour that outlives the filter, as it is read each time the filter
// runs.
lv_color_t grey_filter(const lv_color_filter_dsc_t* dsc, lv_color_t color, lv_opa_t opa) {
    return lv_color_mix(*static_cast<const lv_color_t*>(dsc->user_data), color, opa);
}

// There is one theme for the whole program, so an init for another display takes over the same
// styles.
DefaultTheme& state() {
    static DefaultTheme theme;
    return theme;
}

// Sizes are given for 160 dpi and scaled to the display's; a non-zero size stays at least 1 px.
int32_t dpx(int32_t dpi, int32_t n) {
    // Adding 80, half of 160, rounds to the nearest pixel: at 130 dpi a size of 3 gives 470 / 160
    // = 2. At 60 dpi a size of 1 would round to 0 and is raised to 1. A negative n would also end
    // up as 1, so callers negate the result instead.
    return n == 0 ? 0 : std::max<int32_t>(1, (dpi * n + 80) / 160);
}

// For the same part and state the style added last wins, so the order of the calls matters:
// general styles come first, those that refine them after. Classes not listed get no style of
// their own and inherit text colour and font from their parents.
void apply(lv_theme_t*, lv_obj_t* obj) {
    auto& t = state();
    const auto sel = [](lv_part_t part, lv_state_t state) { return lv_style_selector_t{part} | state; };
    // Must come before the class tests: a screen is usually a plain object as well and would
    // otherwise get the card look.
    if (!obj->parent) {
        lv_obj_add_style(obj, &t.screen, 0);
        lv_obj_add_style(obj, &t.scrollbar, LV_PART_SCROLLBAR);
        lv_obj_add_style(obj, &t.transition_normal, LV_PART_SCROLLBAR);
    } else if (lv_obj_check_type(obj, &lv_obj_class)) {
        lv_obj_add_style(obj, &t.card, 0);
        lv_obj_add_style(obj, &t.scrollbar, LV_PART_SCROLLBAR);
        lv_obj_add_style(obj, &t.transition_normal, LV_PART_SCROLLBAR);
    } else if (lv_obj_check_type(obj, &lv_button_class)) {
        lv_obj_add_style(obj, &t.button, 0);
        // A change of state uses the transition of the state being entered. Pressing therefore
        // starts at once, while release waits 70 ms, so that even a short tap can be seen.
        lv_obj_add_style(obj, &t.transition_delayed, 0);
        lv_obj_add_style(obj, &t.pressed, LV_STATE_PRESSED);
        lv_obj_add_style(obj, &t.transition_normal, LV_STATE_PRESSED);
        lv_obj_add_style(obj, &t.grow, LV_STATE_PRESSED);
        lv_obj_add_style(obj, &t.outline_primary, LV_STATE_FOCUS_KEY);
        lv_obj_add_style(obj, &t.button_checked, LV_STATE_CHECKED);
        lv_obj_add_style(obj, &t.disabled, LV_STATE_DISABLED);
    } else if (lv_obj_check_type(obj, &lv_switch_class)) {
        lv_obj_add_style(obj, &t.bg_color_grey, 0);
        lv_obj_add_style(obj, &t.circle, 0);
        lv_obj_add_style(obj, &t.anim_fast, 0);
        lv_obj_add_style(obj, &t.outline_primary, LV_STATE_FOCUS_KEY);
        lv_obj_add_style(obj, &t.bg_color_primary, sel(LV_PART_INDICATOR, LV_STATE_CHECKED));
        lv_obj_add_style(obj, &t.circle, LV_PART_INDICATOR);
        lv_obj_add_style(obj, &t.transition_normal, LV_PART_INDICATOR);
        lv_obj_add_style(obj, &t.transition_normal, sel(LV_PART_INDICATOR, LV_STATE_CHECKED));
        lv_obj_add_style(obj, &t.knob, LV_PART_KNOB);
        lv_obj_add_style(obj, &t.bg_color_white, LV_PART_KNOB);
        // Added after knob so that its negative padding replaces the positive one.
        lv_obj_add_style(obj, &t.switch_knob, LV_PART_KNOB);
    } else if (lv_obj_check_type(obj, &lv_bar_class) || lv_obj_check_type(obj, &lv_slider_class)) {
        lv_obj_add_style(obj, &t.bg_color_primary_muted, 0);
        lv_obj_add_style(obj, &t.circle, 0);
        lv_obj_add_style(obj, &t.outline_primary, LV_STATE_FOCUS_KEY);
        lv_obj_add_style(obj, &t.outline_secondary, LV_STATE_EDITED);
        lv_obj_add_style(obj, &t.bg_color_primary, LV_PART_INDICATOR);
        lv_obj_add_style(obj, &t.circle, LV_PART_INDICATOR);
        // Bars share the track and indicator styles above, but have no knob to drag.
        if (lv_obj_check_type(obj, &lv_slider_class)) {
            lv_obj_add_style(obj, &t.knob, LV_PART_KNOB);
            lv_obj_add_style(obj, &t.grow, sel(LV_PART_KNOB, LV_STATE_PRESSED));
            lv_obj_add_style(obj, &t.transition_delayed, LV_PART_KNOB);
            lv_obj_add_style(obj, &t.transition_normal, sel(LV_PART_KNOB, LV_STATE_PRESSED));
            lv_obj_add_style(obj, &t.transition_delayed, LV_PART_INDICATOR);
            lv_obj_add_style(obj, &t.transition_normal, sel(LV_PART_INDICATOR, LV_STATE_PRESSED));
        }
    } else if (lv_obj_check_type(obj, &lv_arc_class)) {
        lv_obj_add_style(obj, &t.arc_indic, 0);
        lv_obj_add_style(obj, &t.arc_indic, LV_PART_INDICATOR);
        // Sets just the colour; width and rounded ends come from arc_indic, which is on both parts
        // so that track and indicator match.
        lv_obj_add_style(obj, &t.arc_indic_primary, LV_PART_INDICATOR);
        lv_obj_add_style(obj, &t.knob, LV_PART_KNOB);
    } else if (lv_obj_check_type(obj, &lv_chart_class)) {
        lv_obj_add_style(obj, &t.card, 0);
        // Replaces the wider padding that card has just set.
        lv_obj_add_style(obj, &t.pad_small, 0);
        lv_obj_add_style(obj, &t.chart_bg, 0);
        lv_obj_add_style(obj, &t.scrollbar, LV_PART_SCROLLBAR);
        lv_obj_add_style(obj, &t.chart_series, LV_PART_ITEMS);
        lv_obj_add_style(obj, &t.chart_indic, LV_PART_INDICATOR);
        lv_obj_add_style(obj, &t.chart_series, LV_PART_CURSOR);
    }
}

// Lists every style member of DefaultTheme, so that init and deinit can clear them in one loop. A
// new style must be added here and the array size raised with it: a style left out would keep old
// values, and a size too large would leave null pointers at the end.
std::array<lv_style_t*, 26> styles_of(DefaultTheme& t) {
    return {&t.scrollbar,
            &t.screen,
            &t.card,
            &t.button,
            &t.button_checked,
            &t.outline_primary,
            &t.outline_secondary,
            &t.circle,
            &t.anim_fast,
            &t.pad_small,
            &t.bg_color_grey,
            &t.bg_color_white,
            &t.bg_color_primary,
            &t.bg_color_primary_muted,
            &t.knob,
            &t.switch_knob,
            &t.arc_indic,
            &t.arc_indic_primary,
            &t.chart_bg,
            &t.chart_series,
            &t.chart_indic,
            &t.transition_delayed,
            &t.transition_normal,
            &t.pressed,
            &t.grow,
            &t.disabled};
}

// The styles of the widgets beyond objects and buttons.
void init_widget_styles(DefaultTheme& t, int32_t dpi, lv_color_t text, lv_color_t grey) {
    // Reads the theme colours from t.theme, so lv_theme_default_init has to store them first. text
    // and grey are passed in because they depend on the dark mode.
    const int32_t outline = dpx(dpi, 3);
    lv_style_set_outline_color(&t.outline_secondary, t.theme.color_secondary);
    lv_style_set_outline_width(&t.outline_secondary, outline);
    // The edited outline differs from the key focus outline in colour and has no outline padding.
    lv_style_set_outline_opa(&t.outline_secondary, LV_OPA_50);

    lv_style_set_radius(&t.circle, LV_RADIUS_CIRCLE);
    lv_style_set_anim_duration(&t.anim_fast, 120);
    lv_style_set_pad_all(&t.pad_small, dpx(dpi, 10));
    lv_style_set_pad_gap(&t.pad_small, dpx(dpi, 10));

    lv_style_set_bg_color(&t.bg_color_grey, grey);
    lv_style_set_bg_opa(&t.bg_color_grey, LV_OPA_COVER);
    lv_style_set_text_color(&t.bg_color_grey, text);
    lv_style_set_bg_color(&t.bg_color_white, lv_color_white());
    lv_style_set_bg_opa(&t.bg_color_white, LV_OPA_COVER);
    lv_style_set_text_color(&t.bg_color_white, text);
    lv_style_set_bg_color(&t.bg_color_primary, t.theme.color_primary);
    lv_style_set_bg_opa(&t.bg_color_primary, LV_OPA_COVER);
    lv_style_set_text_color(&t.bg_color_primary, lv_color_white());
    lv_style_set_bg_color(&t.bg_color_primary_muted, t.theme.color_primary);
    // A faint tint of the primary colour, so the indicator in full primary stands out on the
    // track.
    lv_style_set_bg_opa(&t.bg_color_primary_muted, LV_OPA_20);
    lv_style_set_text_color(&t.bg_color_primary_muted, t.theme.color_primary);

    lv_style_set_bg_color(&t.knob, t.theme.color_primary);
    lv_style_set_bg_opa(&t.knob, LV_OPA_COVER);
    lv_style_set_pad_all(&t.knob, dpx(dpi, 6));
    lv_style_set_radius(&t.knob, LV_RADIUS_CIRCLE);
    // Negated outside dpx, which turns negative sizes into 1. The negative padding makes the knob
    // smaller than the switch, leaving a rim of 4 px at 160 dpi.
    lv_style_set_pad_all(&t.switch_knob, -dpx(dpi, 4));

    lv_style_set_arc_color(&t.arc_indic, grey);
    lv_style_set_arc_width(&t.arc_indic, dpx(dpi, 15));
    lv_style_set_arc_rounded(&t.arc_indic, true);
    lv_style_set_arc_color(&t.arc_indic_primary, t.theme.color_primary);

    lv_style_set_border_post(&t.chart_bg, true);
    lv_style_set_pad_column(&t.chart_bg, dpx(dpi, 10));
    lv_style_set_line_color(&t.chart_bg, grey);
    lv_style_set_line_width(&t.chart_series, dpx(dpi, 3));
    lv_style_set_radius(&t.chart_series, dpx(dpi, 3));
    // Size of the points on the series; the line width above draws the lines between them.
    lv_style_set_size(&t.chart_series, dpx(dpi, 8), dpx(dpi, 8));
    lv_style_set_pad_column(&t.chart_series, dpx(dpi, 2));
    lv_style_set_radius(&t.chart_indic, LV_RADIUS_CIRCLE);
    lv_style_set_size(&t.chart_indic, dpx(dpi, 8), dpx(dpi, 8));
    lv_style_set_bg_color(&t.chart_indic, t.theme.color_primary);
    lv_style_set_bg_opa(&t.chart_indic, LV_OPA_COVER);
}

// Pressed, disabled and the transitions between states.
void init_state_styles(DefaultTheme& t, int32_t dpi) {
    // kTransitionProps must end with LV_STYLE_PROP_INV, which marks the end of the list.
    // Properties not in the list change at once, without animation. The two descriptors differ in
    // their delay alone.
    lv_style_transition_dsc_init(&t.trans_delayed, kTransitionProps, lv_anim_path_linear, kTransitionTime,
                                 kTransitionDelay, nullptr);
    lv_style_transition_dsc_init(&t.trans_normal, kTransitionProps, lv_anim_path_linear, kTransitionTime, 0,
                                 nullptr);
    lv_style_set_transition(&t.transition_delayed, &t.trans_delayed);
    lv_style_set_transition(&t.transition_normal, &t.trans_normal);

    lv_color_filter_dsc_init(&t.dark_filter, darken_filter);
    lv_style_set_color_filter_dsc(&t.pressed, &t.dark_filter);
    // About 14 % black, enough to show a press on any background colour that is not black already.
    lv_style_set_color_filter_opa(&t.pressed, 35);

    // Widens the pressed object by drawing it larger; its layout size stays the same, so
    // neighbours do not move.
    lv_style_set_transform_width(&t.grow, dpx(dpi, 3));
    lv_style_set_transform_height(&t.grow, dpx(dpi, 3));

    // Has to match the mode, so that disabled widgets fade towards the background: a dark grey in
    // dark mode, a light one otherwise.
    t.disabled_grey = lv_color_hex(t.dark ? kGreyDark : kGreyLight);
    lv_color_filter_dsc_init(&t.grey_filter, grey_filter);
    // Points at the member and not at a local, because the filter reads the colour long after this
    // function has returned.
    t.grey_filter.user_data = &t.disabled_grey;
    lv_style_set_color_filter_dsc(&t.disabled, &t.grey_filter);
    lv_style_set_color_filter_opa(&t.disabled, LV_OPA_50);
}

// Needs t.theme and t.dark to be filled in already: the display gives the dpi, the mode picks the
// greys.
void init_styles(DefaultTheme& t) {
    const int32_t dpi = lv_display_get_dpi(t.theme.disp);
    const int32_t pad = dpx(dpi, 16);
    const int32_t pad_small = dpx(dpi, 10);
    const lv_color_t text = lv_color_hex(t.dark ? 0xEEEEEE : 0x212121);
    const lv_color_t grey = lv_color_hex(t.dark ? 0x2F3237 : kGreyLight);
    // Clears what an earlier init left. Some properties are set in one mode only, such as the
    // button shadow, and would otherwise survive a switch from light to dark.
    for (lv_style_t* s : styles_of(t)) lv_style_reset(s);

    lv_style_set_bg_color(&t.scrollbar, lv_color_hex(kGreyMain));
    lv_style_set_bg_opa(&t.scrollbar, LV_OPA_40);
    lv_style_set_radius(&t.scrollbar, LV_RADIUS_CIRCLE);
    lv_style_set_pad_all(&t.scrollbar, dpx(dpi, 7));
    lv_style_set_width(&t.scrollbar, dpx(dpi, 5));

    lv_style_set_bg_color(&t.screen, lv_color_hex(t.dark ? 0x15171A : 0xF5F5F5));
    lv_style_set_bg_opa(&t.screen, LV_OPA_COVER);
    lv_style_set_text_color(&t.screen, text);
    // The one place where the theme sets a font; widgets below the screen inherit it.
    lv_style_set_text_font(&t.screen, t.theme.font_normal);
    lv_style_set_pad_gap(&t.screen, pad_small);

    lv_style_set_radius(&t.card, dpx(dpi, 8));
    lv_style_set_bg_color(&t.card, lv_color_hex(t.dark ? 0x282B30 : 0xFFFFFF));
    lv_style_set_bg_opa(&t.card, LV_OPA_COVER);
    lv_style_set_border_color(&t.card, grey);
    lv_style_set_border_width(&t.card, dpx(dpi, 2));
    // Draws the border after the children, so that they do not cover it at the edges.
    lv_style_set_border_post(&t.card, true);
    lv_style_set_text_color(&t.card, text);
    lv_style_set_pad_all(&t.card, pad);
    lv_style_set_pad_gap(&t.card, pad_small);
    lv_style_set_line_color(&t.card, lv_color_hex(kGreyMain));
    lv_style_set_line_width(&t.card, dpx(dpi, 1));

    lv_style_set_radius(&t.button, dpx(dpi, 8));
    lv_style_set_bg_color(&t.button, t.theme.color_primary);
    lv_style_set_bg_opa(&t.button, LV_OPA_COVER);
    lv_style_set_text_color(&t.button, lv_color_white());
    lv_style_set_pad_hor(&t.button, pad);
    lv_style_set_pad_ver(&t.button, pad_small);
    lv_style_set_pad_gap(&t.button, dpx(dpi, 5));

    // The shadow is for the light mode; in dark mode the button stays without one.
    if (!t.dark) {
        lv_style_set_shadow_color(&t.button, lv_color_hex(kGreyMain));
        lv_style_set_shadow_width(&t.button, dpx(dpi, 3));
        lv_style_set_shadow_opa(&t.button, LV_OPA_50);
        lv_style_set_shadow_offset_y(&t.button, dpx(dpi, dpx(dpi, 4)));
    }

    // Holds the background colour alone; a checked button keeps the other properties of button.
    lv_style_set_bg_color(&t.button_checked, t.theme.color_secondary);

    init_state_styles(t, dpi);

    lv_style_set_outline_color(&t.outline_primary, t.theme.color_primary);
    lv_style_set_outline_width(&t.outline_primary, dpx(dpi, 3));
    lv_style_set_outline_pad(&t.outline_primary, dpx(dpi, 3));
    lv_style_set_outline_opa(&t.outline_primary, LV_OPA_50);

    init_widget_styles(t, dpi, text, grey);
}

}  // namespace

namespace lv {

// Collects the chain from the display's theme up to its parents, then applies it backwards. With a
// theme, its parent and its grandparent, the grandparent goes first and the theme itself last, so
// its styles override the others. Without a theme the object is left as it is.
void theme_apply_styles(lv_obj_t* obj) {
    lv_theme_t* th = lv_theme_get_from_obj(obj);
    if (!th) return;
    lv_theme_t* chain[8];
    int depth = 0;
    // The bound matches the size of chain; parents beyond the eighth theme are not applied.
    for (lv_theme_t* t = th; t && depth < 8; t = t->parent) chain[depth++] = t;
    while (depth > 0) {
        lv_theme_t* t = chain[--depth];
        if (t->apply_cb) t->apply_cb(t, obj);
    }
}

}  // namespace lv

extern "C" {

// Does not attach the theme to disp; that is left to the caller. The returned pointer stays the
// same across calls, since it belongs to the static theme.
lv_theme_t* lv_theme_default_init(lv_display_t* disp, lv_color_t color_primary, lv_color_t color_secondary,
                                  bool dark, const lv_font_t* font) {
    auto& t = state();
    lv_theme_t& th = t.theme;
    // Text must always have a font: none given means the library's default.
    if (!font) font = LV_FONT_DEFAULT;
    // The same settings again cost nothing: styles are not rebuilt and objects are not refreshed.
    if (t.inited && th.disp == disp && lv_color_eq(th.color_primary, color_primary) &&
        lv_color_eq(th.color_secondary, color_secondary) && t.dark == dark && th.font_normal == font) {
        return &th;
    }
    th.apply_cb = apply;
    th.disp = disp;
    th.color_primary = color_primary;
    th.color_secondary = color_secondary;
    th.font_small = th.font_normal = th.font_large = font;
    t.dark = dark;
    // Must follow the assignments above, which it reads.
    init_styles(t);
    // Taken before inited is set, because on the first init no object can be using the styles yet.
    const bool was_inited = t.inited;
    t.inited = true;
    // The styles changed in place: objects already using them pick the new values up.
    if (was_inited && lv_display_get_theme(disp) == &th) lv_obj_report_style_change(nullptr);
    return &th;
}

lv_theme_t* lv_theme_default_get(void) {
    return state().inited ? &state().theme : nullptr;
}

bool lv_theme_default_is_inited(void) {
    return state().inited;
}

// The styles are emptied but stay in place, so objects that still use them refer to empty styles.
// No refresh is triggered here. With inited cleared, the next init rebuilds everything even if its
// settings are the same.
void lv_theme_default_deinit(void) {
    auto& t = state();
    if (!t.inited) return;
    for (lv_style_t* s : styles_of(t)) lv_style_reset(s);
    t.inited = false;
}

// A null obj is passed on as a null display, and lv_display_get_theme decides what that means.
lv_theme_t* lv_theme_get_from_obj(lv_obj_t* obj) {
    lv_display_t* disp = obj ? lv_obj_get_display(obj) : nullptr;
    return lv_display_get_theme(disp);
}

void lv_theme_apply(lv_obj_t* obj) {
    // Removes styles added by the application too. Without it, applying a theme twice would add
    // the same styles again.
    lv_obj_remove_style_all(obj);
    lv::theme_apply_styles(obj);
}

const lv_font_t* lv_theme_get_font_normal(lv_obj_t* obj) {
    lv_theme_t* th = lv_theme_get_from_obj(obj);
    // Reads the display's own theme and does not look at its parents; the two colour getters below
    // do the same.
    return th ? th->font_normal : LV_FONT_DEFAULT;
}

lv_color_t lv_theme_get_color_primary(lv_obj_t* obj) {
    lv_theme_t* th = lv_theme_get_from_obj(obj);
    // Without a theme a fixed colour is returned, so callers get a usable value in any case.
    return th ? th->color_primary : lv_color_hex(0x2196F3);
}

lv_color_t lv_theme_get_color_secondary(lv_obj_t* obj) {
    lv_theme_t* th = lv_theme_get_from_obj(obj);
    return th ? th->color_secondary : lv_color_hex(0xF44336);
}

}  // extern "C"
