/*
 * Builds a 35-pixel square back button that holds both of its looks at once: a plain icon, and a
 * hidden overlay with a white circle and the focused icon. The returned parts let the caller
 * switch looks by changing the overlay's hidden flag.
 */
#include "lvgl_main/windows/common/back_button.h"

namespace {

constexpr int32_t back_size = 35;
constexpr int32_t circle_size = 30;

}  // namespace

BackButtonParts create_back_button(lv_obj_t* parent, const lv_image_dsc_t* icon,
                                   const lv_image_dsc_t* focused_icon, int32_t circle_dy) {
    BackButtonParts parts;
    parts.button = lv_obj_create(parent);
    lv_obj_remove_style_all(parts.button);
    lv_obj_set_size(parts.button, back_size, back_size);
    lv_obj_remove_flag(parts.button, LV_OBJ_FLAG_SCROLLABLE);
    lv_obj_add_flag(parts.button, LV_OBJ_FLAG_CLICKABLE);

    parts.icon = lv_image_create(parts.button);
    lv_image_set_src(parts.icon, icon);
    lv_obj_center(parts.icon);

    // Children are drawn in creation order, so the overlay lies above the plain icon and the
    // circle below the focused icon.
    parts.focused = lv_obj_create(parts.button);
    lv_obj_remove_style_all(parts.focused);
    lv_obj_set_size(parts.focused, back_size, back_size);
    lv_obj_remove_flag(parts.focused, LV_OBJ_FLAG_SCROLLABLE);
    lv_obj_add_flag(parts.focused, LV_OBJ_FLAG_HIDDEN);
    parts.circle = lv_obj_create(parts.focused);
    lv_obj_remove_style_all(parts.circle);
    lv_obj_set_size(parts.circle, circle_size, circle_size);
    // Half the size, 15 of 30 pixels, rounds the square into a full circle.
    lv_obj_set_style_radius(parts.circle, circle_size / 2, 0);
    lv_obj_set_style_bg_color(parts.circle, lv_color_white(), 0);
    lv_obj_set_style_bg_opa(parts.circle, LV_OPA_COVER, 0);
    // circle_dy moves just the circle, downwards when positive; the focused icon stays centred.
    lv_obj_align(parts.circle, LV_ALIGN_CENTER, 0, circle_dy);
    parts.focused_icon = lv_image_create(parts.focused);
    lv_image_set_src(parts.focused_icon, focused_icon);
    lv_obj_center(parts.focused_icon);
    return parts;
}
