#pragma once

#include "lvgl.h"

// The user-app window's white ARGB8888 icons, drawn at first use.
namespace user_app_icons {

const lv_image_dsc_t* hub();           // 40 x 40, four rounded squares
const lv_image_dsc_t* app();           // 40 x 40, a frame around a triangle
const lv_image_dsc_t* install();       // 40 x 40, an arrow down onto a line
const lv_image_dsc_t* update();        // 40 x 40, an arrow up inside a ring
const lv_image_dsc_t* installed();     // 40 x 40, a tick inside a ring
const lv_image_dsc_t* spinner();       // 48 x 48, three quarters of a ring
const lv_image_dsc_t* done();          // 40 x 40, a tick
const lv_image_dsc_t* failed();        // 40 x 40, a cross
const lv_image_dsc_t* remove();        // 40 x 40, a bin
const lv_image_dsc_t* back();          // 20 x 20, a chevron pointing left
const lv_image_dsc_t* back_focused();  // the same in black, for the focused look

}  // namespace user_app_icons
