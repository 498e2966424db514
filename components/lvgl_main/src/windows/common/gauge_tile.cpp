/*
 * Builds a tile with a title row and a ring gauge around a value label, and later updates the
 * ring, its colour and its text. create_gauge_tile() stores the arc in the tile's user data and
 * makes the value label the arc's first child. set_gauge() finds both that way, so the user data
 * must not be used for anything else.
 */
#include "lvgl_main/windows/common/gauge_tile.h"

#include <cmath>

#include "lvgl_main/windows/common/unchanged_skipped.h"

namespace {

constexpr int32_t tile_height = 126;
constexpr int32_t arc_size = 66;
constexpr int32_t arc_width = 8;
// LVGL counts arc angles clockwise from the right-hand side, so 270 degrees is the top.
constexpr int32_t gauge_top = 270;

lv_color_t panel_grey() {
    return lv_color_make(54, 54, 54);
}

}  // namespace

lv_obj_t* create_gauge_tile(lv_obj_t* parent, const GaugeTileLook& look, LvEventBubbler& bubbler) {
    lv_obj_t* tile = lv_obj_create(parent);
    lv_obj_remove_style_all(tile);
    lv_obj_set_size(tile, look.width, tile_height);
    lv_obj_set_style_bg_color(tile, panel_grey(), 0);
    lv_obj_set_style_bg_opa(tile, LV_OPA_COVER, 0);
    lv_obj_set_style_radius(tile, 33, 0);
    bubbler.add(tile);

    lv_obj_t* title_row = lv_obj_create(tile);
    lv_obj_remove_style_all(title_row);
    lv_obj_set_size(title_row, lv_pct(90), 24);
    lv_obj_set_style_bg_color(title_row, panel_grey(), 0);
    lv_obj_set_style_bg_opa(title_row, LV_OPA_COVER, 0);
    lv_obj_align(title_row, LV_ALIGN_TOP_MID, 0, 15);
    lv_obj_set_style_pad_row(title_row, 5, 0);
    lv_obj_set_style_pad_column(title_row, 5, 0);
    lv_obj_set_flex_flow(title_row, LV_FLEX_FLOW_ROW);
    lv_obj_set_flex_align(title_row, LV_FLEX_ALIGN_CENTER, LV_FLEX_ALIGN_CENTER, LV_FLEX_ALIGN_CENTER);
    bubbler.add(title_row);
    if (look.icon) {
        lv_obj_t* icon = lv_image_create(title_row);
        lv_image_set_src(icon, look.icon);
        bubbler.add(icon);
    }
    lv_obj_t* title = lv_label_create(title_row);
    if (look.text_style) lv_obj_add_style(title, look.text_style, 0);
    lv_label_set_text(title, look.title);
    bubbler.add(title);

    lv_obj_t* arc = lv_arc_create(tile);
    lv_obj_set_size(arc, arc_size, arc_size);
    lv_arc_set_bg_angles(arc, 0, 360);
    // Equal start and end angles leave the ring empty, matching the initial "0".
    lv_arc_set_angles(arc, gauge_top, gauge_top);
    lv_obj_set_style_arc_width(arc, arc_width, LV_PART_MAIN);
    lv_obj_set_style_arc_width(arc, arc_width, LV_PART_INDICATOR);
    lv_obj_set_style_arc_color(arc, lv_color_white(), LV_PART_INDICATOR);
    lv_obj_set_style_arc_color(arc, lv_color_make(146, 146, 146), LV_PART_MAIN);
    lv_obj_set_style_arc_opa(arc, LV_OPA_COVER, LV_PART_MAIN);
    lv_obj_set_style_arc_opa(arc, LV_OPA_COVER, LV_PART_INDICATOR);
    lv_obj_set_style_arc_rounded(arc, false, LV_PART_INDICATOR);
    // A null style removes every style of the knob part, so no handle is drawn on the ring.
    lv_obj_remove_style(arc, nullptr, LV_PART_KNOB);
    // Without this flag the arc takes no presses, so a user cannot drag the gauge to another
    // value.
    lv_obj_remove_flag(arc, LV_OBJ_FLAG_CLICKABLE);
    lv_obj_align(arc, LV_ALIGN_CENTER, 0, 15);
    bubbler.add(arc);

    // Must remain the arc's first child, since set_gauge() fetches it as child 0.
    lv_obj_t* value = lv_label_create(arc);
    if (look.text_style) lv_obj_add_style(value, look.text_style, 0);
    lv_label_set_text(value, "0");
    lv_obj_center(value);
    bubbler.add(value);

    lv_obj_set_user_data(tile, arc);
    return tile;
}

int32_t gauge_degrees(float percent) {
    // Written as a negated comparison so that not-a-number also gives 0 and never reaches the
    // integer conversion.
    if (!(percent > 0)) return 0;
    if (percent >= 100) return 360;
    // Truncates to whole degrees: 33.4 percent is 120.24 and gives 120.
    return static_cast<int32_t>(percent * 360 / 100);
}

void set_gauge(lv_obj_t* tile, float percent, const std::string& text, lv_color_t colour) {
    auto* arc = static_cast<lv_obj_t*>(lv_obj_get_user_data(tile));
    if (!arc) return;
    const int32_t degrees = gauge_degrees(percent);
    if (degrees >= 360) {
        // A full ring needs its own angles: 270 to 630 would be stored as 270 to 270, which draws
        // as empty.
        set_arc_angles(arc, 0, 360);
    } else {
        // The end may pass 360: 50 percent runs from 270 to 450, which the arc stores as 90.
        set_arc_angles(arc, gauge_top, gauge_top + degrees);
    }
    if (!lv_color_eq(lv_obj_get_style_arc_color(arc, LV_PART_INDICATOR), colour))
        lv_obj_set_style_arc_color(arc, colour, LV_PART_INDICATOR);
    if (lv_obj_t* value = lv_obj_get_child(arc, 0)) set_label_text(value, text.c_str());
}
