#pragma once

#include "lvgl.h"

// Small white ARGB8888 icons drawn at first use: the transfer arrows of the rate tiles and the play mark
// of the bit-rate tile.
const lv_image_dsc_t* upload_icon();    // 18 x 12, an arrow up
const lv_image_dsc_t* download_icon();  // 18 x 13, an arrow down
const lv_image_dsc_t* play_icon();      // 17 x 17, a triangle pointing right
