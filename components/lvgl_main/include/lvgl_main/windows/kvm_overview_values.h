#pragma once

#include <cstdint>
#include <string>

#include "lvgl.h"
#include "monitor/basic_status.h"

// What the overview shows for a status: pure functions, so the arithmetic is tested on its own.

// One gauge tile's drawing: its ring's percentage, its text and the ring's colour.
struct GaugeValue {
    float percent = 0;
    std::string text;
    lv_color_t colour{};
};

// ln(v - lo + 1) / ln(hi - lo + 1) x 100 with v clamped to lo...hi; 0 when hi <= lo.
float log_gauge(int64_t lo, int64_t hi, int64_t v);

GaugeValue cpu_gauge(float cpu_load);
// Transmit and receive rates in Mbit/s, on a log scale up to 10000; colour as given.
GaugeValue rate_gauge(float mbits, lv_color_t colour);
// Capped at 10000; a negative rate reads 0.
GaugeValue bitrate_gauge(int32_t bitrate);

// The text panel's lines; only one of the three address lines is shown.
struct OverviewLines {
    enum class Address { eth, wlan, none };
    Address shown = Address::none;
    std::string address;  // "IP: ..." for the line shown; the none line keeps "IP: --"
    std::string mdns;
    std::string resolution;
    std::string fps;
};

// mdns_name is the host's mDNS name ("box.local") or empty; it is used only while mDNS is enabled.
OverviewLines overview_lines(const BasicStatus& status, bool mdns_enabled, const std::string& mdns_name);
