/*
 * Builds a fixed status screen out of plain widgets. build_overview_sample styles the given
 * screen, then adds a status line and two panels, using text and panel for the repeated parts. The
 * values are constants, and the created objects belong to the screen, which deletes them with
 * itself.
 */
#include "lvgl_sample_screen.h"

#include "vormand_lvgl_fonts.h"

namespace lvgl_test {

namespace {

// Alignment is relative to the parent, so negative offsets move a right-aligned label inwards.
lv_obj_t* text(lv_obj_t* parent, const char* str, lv_color_t color, lv_align_t align, int32_t x, int32_t y) {
    lv_obj_t* label = lv_label_create(parent);
    lv_label_set_text(label, str);
    lv_obj_set_style_text_font(label, &vormand_font_18, 0);
    lv_obj_set_style_text_color(label, color, 0);
    lv_obj_align(label, align, x, y);
    return label;
}

lv_obj_t* panel(lv_obj_t* parent, int32_t x, int32_t y, int32_t w, int32_t h) {
    lv_obj_t* card = lv_obj_create(parent);
    lv_obj_set_pos(card, x, y);
    lv_obj_set_size(card, w, h);
    lv_obj_set_style_radius(card, 10, 0);
    lv_obj_set_style_bg_color(card, lv_color_hex(0x1E2630), 0);
    lv_obj_set_style_border_color(card, lv_color_hex(0x33404F), 0);
    lv_obj_set_style_border_width(card, 1, 0);
    lv_obj_set_style_pad_all(card, 6, 0);
    // Content that slightly overflows must not bring up scrollbars.
    lv_obj_remove_flag(card, LV_OBJ_FLAG_SCROLLABLE);
    return card;
}

}  // namespace

void build_overview_sample(lv_obj_t* screen) {
    lv_obj_set_style_bg_color(screen, lv_color_hex(0x10151B), 0);
    lv_obj_remove_flag(screen, LV_OBJ_FLAG_SCROLLABLE);
    const lv_color_t light = lv_color_hex(0xE8EEF4);
    const lv_color_t dim = lv_color_hex(0x8FA3B8);

    lv_obj_t* status = lv_obj_create(screen);
    // Also drops the theme's background, so colour and opacity are set again below; without the
    // opacity the line would stay transparent.
    lv_obj_remove_style_all(status);
    lv_obj_set_size(status, 320, 26);
    lv_obj_set_style_bg_color(status, lv_color_hex(0x1B2A3A), 0);
    lv_obj_set_style_bg_opa(status, LV_OPA_COVER, 0);
    text(status, "12:30", light, LV_ALIGN_LEFT_MID, 8, 0);
    text(status, "192.168.1.20", dim, LV_ALIGN_RIGHT_MID, -8, 0);

    lv_obj_t* left = panel(screen, 6, 32, 120, 134);
    lv_obj_t* arc = lv_arc_create(left);
    // Padding and border leave 106 x 120 inside the panel, so the arc leaves 24 rows for the label
    // below.
    lv_obj_set_size(arc, 96, 96);
    lv_obj_align(arc, LV_ALIGN_TOP_MID, 0, 0);
    lv_arc_set_value(arc, 65);
    lv_obj_set_style_arc_width(arc, 8, LV_PART_MAIN);
    lv_obj_set_style_arc_width(arc, 8, LV_PART_INDICATOR);
    lv_obj_set_style_arc_color(arc, lv_color_hex(0x2E3A48), LV_PART_MAIN);
    lv_obj_set_style_arc_color(arc, lv_color_hex(0x3FA7FF), LV_PART_INDICATOR);
    // Display only: a press must not change the value the label repeats.
    lv_obj_remove_flag(arc, LV_OBJ_FLAG_CLICKABLE);
    text(left, "CPU 65 %", light, LV_ALIGN_BOTTOM_MID, 0, 0);

    // Keeps 6 pixels to the left panel, which ends at 126, and to the right screen edge (132 + 182
    // = 314).
    lv_obj_t* right = panel(screen, 132, 32, 182, 134);
    text(right, "HDMI 1920x1080", light, LV_ALIGN_TOP_LEFT, 2, 4);
    text(right, "60 Hz, 24 bit", dim, LV_ALIGN_LEFT_MID, 2, 0);
}

}  // namespace lvgl_test
