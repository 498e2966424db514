#pragma once

#include "lvgl.h"

// The pictures compiled into the UI, drawn once on first use and kept to the end of the process.

// The status bar's link icons, white on transparent (ARGB8888): Wi-Fi 30x21, Ethernet 26x23, HDMI 30x30,
// USB 30x30.
const lv_image_dsc_t* wifi_icon();
const lv_image_dsc_t* eth_icon();
const lv_image_dsc_t* hdmi_icon();
const lv_image_dsc_t* usb_icon();
// The clock's background, 320x172 RGB888: two dark rounded tiles behind the hour and minute digits.
const lv_image_dsc_t* clock_background();
