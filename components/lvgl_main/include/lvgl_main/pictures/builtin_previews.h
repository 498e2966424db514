#pragma once

#include <string_view>

#include "lvgl.h"

// The windows' own previews for a start without their picture sets: 320x172 RGB565 pictures, each a
// sketch of its window at the window list's thumbnail size (264x147, centred): the window's icon and
// title over a sketch of its content. One per picture set the windows ask for:
//   "kvminfo_p0_c0"     the overview's text panel and CPU gauge
//   "livepreview_p1_c0" the live preview's two source buttons
//   "hostinfo_p2_c0"    the host-info gauges
//   "hostinfo_p2_c1"    the host-info chart
//   "userapp_p3_c0"     the app tiles
//   "settings_p4_c0"    the Settings nav list
// Drawn with LVGL on the active screen's display at first use and kept for the process; null for another
// set name or without a display. UI thread only.
const lv_image_dsc_t* builtin_preview(std::string_view set);
