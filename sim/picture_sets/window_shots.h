#pragma once

#include <string>
#include <vector>

#include "kvmb_writer.h"

// A window as the user first sees it, rendered at the panel's size (320x172), for one picture set.
struct WindowShot {
    std::string set;
    Rgb565Picture picture;
};

// Builds each window of the touchscreen UI with fixed sample data (the appliance's status, a few seconds
// of host loads, its switches) on a memory display and renders it: one shot for each picture set the
// windows ask for, the host-info window's gauges and its chart. Sets LVGL up and shuts it down again; the
// windows' fixed paths must lie in a scratch appliance root (VORMAND_ROOT).
std::vector<WindowShot> shoot_windows();
