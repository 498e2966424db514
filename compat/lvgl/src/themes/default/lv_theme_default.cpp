#include "core/lv_obj_private.h"
#include "display/lv_display_private.h"
#include "themes/lv_theme_private.h"

namespace {

// Only colours and the font: the theme never changes an object's geometry.
struct DefaultTheme {
    lv_theme_t theme{};
    bool inited = false;
    bool dark = false;
    lv_style_t screen{};
    lv_style_t card{};
    lv_style_t button{};
    lv_style_t button_checked{};
};

DefaultTheme& state() {
    static DefaultTheme theme;
    return theme;
}

void apply(lv_theme_t*, lv_obj_t* obj) {
    auto& t = state();
    if (!obj->parent) {
        lv_obj_add_style(obj, &t.screen, 0);
    } else if (lv_obj_check_type(obj, &lv_obj_class)) {
        lv_obj_add_style(obj, &t.card, 0);
    } else if (lv_obj_check_type(obj, &lv_button_class)) {
        lv_obj_add_style(obj, &t.button, 0);
        lv_obj_add_style(obj, &t.button_checked, LV_STATE_CHECKED);
    }
}

void init_styles(DefaultTheme& t) {
    const lv_color_t text = lv_color_hex(t.dark ? 0xEEEEEE : 0x212121);
    for (lv_style_t* s : {&t.screen, &t.card, &t.button, &t.button_checked}) lv_style_reset(s);
    lv_style_set_bg_color(&t.screen, lv_color_hex(t.dark ? 0x15171A : 0xF5F5F5));
    lv_style_set_bg_opa(&t.screen, LV_OPA_COVER);
    lv_style_set_text_color(&t.screen, text);
    lv_style_set_text_font(&t.screen, t.theme.font_normal);
    lv_style_set_bg_color(&t.card, lv_color_hex(t.dark ? 0x282B30 : 0xFFFFFF));
    lv_style_set_bg_opa(&t.card, LV_OPA_COVER);
    lv_style_set_border_color(&t.card, lv_color_hex(t.dark ? 0x2F3237 : 0xE0E0E0));
    lv_style_set_text_color(&t.card, text);
    lv_style_set_bg_color(&t.button, t.theme.color_primary);
    lv_style_set_bg_opa(&t.button, LV_OPA_COVER);
    lv_style_set_text_color(&t.button, lv_color_white());
    lv_style_set_bg_color(&t.button_checked, t.theme.color_secondary);
}

}  // namespace

namespace lv {

void theme_apply_styles(lv_obj_t* obj) {
    lv_theme_t* th = lv_theme_get_from_obj(obj);
    if (!th) return;
    lv_theme_t* chain[8];
    int depth = 0;
    for (lv_theme_t* t = th; t && depth < 8; t = t->parent) chain[depth++] = t;
    while (depth > 0) {
        lv_theme_t* t = chain[--depth];
        if (t->apply_cb) t->apply_cb(t, obj);
    }
}

}  // namespace lv

extern "C" {

lv_theme_t* lv_theme_default_init(lv_display_t* disp, lv_color_t color_primary, lv_color_t color_secondary,
                                  bool dark, const lv_font_t* font) {
    auto& t = state();
    lv_theme_t& th = t.theme;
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
    init_styles(t);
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

void lv_theme_default_deinit(void) {
    auto& t = state();
    if (!t.inited) return;
    for (lv_style_t* s : {&t.screen, &t.card, &t.button, &t.button_checked}) lv_style_reset(s);
    t.inited = false;
}

lv_theme_t* lv_theme_get_from_obj(lv_obj_t* obj) {
    lv_display_t* disp = obj ? lv_obj_get_display(obj) : nullptr;
    return lv_display_get_theme(disp);
}

void lv_theme_apply(lv_obj_t* obj) {
    lv_obj_remove_style_all(obj);
    lv::theme_apply_styles(obj);
}

const lv_font_t* lv_theme_get_font_normal(lv_obj_t* obj) {
    lv_theme_t* th = lv_theme_get_from_obj(obj);
    return th ? th->font_normal : LV_FONT_DEFAULT;
}

lv_color_t lv_theme_get_color_primary(lv_obj_t* obj) {
    lv_theme_t* th = lv_theme_get_from_obj(obj);
    return th ? th->color_primary : lv_color_hex(0x2196F3);
}

lv_color_t lv_theme_get_color_secondary(lv_obj_t* obj) {
    lv_theme_t* th = lv_theme_get_from_obj(obj);
    return th ? th->color_secondary : lv_color_hex(0xF44336);
}

}  // extern "C"
