#pragma once

#include <string>
#include <vector>

#include "kvmb_writer.h"

// A window or one of its pages as the user first sees it, rendered at the panel's size (320x172): its own
// name ("overview", "settings_eth", ...) and the picture set it serves, empty for those that serve none.
struct WindowShot {
    std::string name;
    std::string set;
    Rgb565Picture picture;
};

// Builds each window of the touchscreen UI with fixed sample data (the appliance's status, a few seconds
// of host loads, its switches, a fixed local time) on a memory display and renders it: one shot for each
// picture set the windows ask for, the host-info window's gauges and its chart. Sets LVGL up and shuts it
// down again; the windows' fixed paths must lie in a scratch appliance root (VORMAND_ROOT).
std::vector<WindowShot> shoot_windows();

// The shots of shoot_windows() and, the same way, the App Hub over the catalogue UserAppManager fetches
// (set up and its repository serving before the call), each page of the Settings window, a few of their
// looks after input (the nav list's selection, the strip switched on, the reset countdown) and the window
// list over the windows.
std::vector<WindowShot> shoot_every_view();
