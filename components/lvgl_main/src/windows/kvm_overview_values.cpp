/*
 * Turns raw status numbers into what the overview window draws: a gauge percentage with its text
 * and colour, and the address, mDNS, resolution and frame rate lines. The functions keep no state,
 * so the result depends on the arguments alone.
 */
#include "lvgl_main/windows/kvm_overview_values.h"

#include <fmt/format.h>
#include <algorithm>
#include <cmath>

namespace {

constexpr int64_t rate_gauge_top = 10000;
constexpr int32_t bitrate_cap = 10000;

lv_color_t light_green() {
    return lv_color_make(128, 213, 83);
}
lv_color_t dark_green() {
    return lv_color_make(84, 175, 50);
}

// The integer part of a float, saturated at the int64 range (not-a-number reads 0).
int64_t integer_part(double value) {
    if (std::isnan(value)) return 0;
    // The limits sit just inside the int64 range, because casting a double beyond that range is
    // undefined.
    if (value >= 9.2e18) return INT64_MAX;
    if (value <= -9.2e18) return INT64_MIN;
    return static_cast<int64_t>(value);
}

}  // namespace

float log_gauge(int64_t lo, int64_t hi, int64_t v) {
    if (hi <= lo) return 0;
    v = std::clamp(v, lo, hi);
    // Adding 1 keeps the logarithm defined at v == lo, where the gauge reads 0. With a range of 0
    // to 10000, a value of 99 gives log(100) / log(10001), about 50 percent.
    return std::log(static_cast<float>(v - lo + 1)) / std::log(static_cast<float>(hi - lo + 1)) * 100.0F;
}

GaugeValue cpu_gauge(float cpu_load) {
    return {cpu_load, fmt::format("{:0.1f}", cpu_load), cpu_load < 66 ? light_green() : dark_green()};
}

GaugeValue rate_gauge(float mbits, lv_color_t colour) {
    // Tenths are cut, not rounded: 12.37 becomes 123 and shows 12.3, while 100.0 becomes 1000 and
    // shows 100 without a decimal.
    const int64_t t10 = integer_part(static_cast<double>(mbits) * 10);
    std::string text =
        t10 < 1000 ? fmt::format("{:0.1f}", static_cast<double>(t10) / 10) : fmt::format("{}", t10 / 10);
    return {log_gauge(0, rate_gauge_top, t10 / 10), std::move(text), colour};
}

GaugeValue bitrate_gauge(int32_t bitrate) {
    const int32_t shown = std::clamp(bitrate, 0, bitrate_cap);
    // A full bitrate stops at 99.9 percent, while its text still shows 10000.
    const float percent = std::min(static_cast<float>(shown) / bitrate_cap * 100.0F, 99.9F);
    return {percent, fmt::format("{}", shown), light_green()};
}

OverviewLines overview_lines(const BasicStatus& status, bool mdns_enabled, const std::string& mdns_name) {
    OverviewLines lines;
    if (status.has_eth_ip.value_or(false)) {
        lines.shown = OverviewLines::Address::eth;
        lines.address = fmt::format("IP: {}", status.eth_ip);
    } else if (status.has_wlan_ip.value_or(false)) {
        lines.shown = OverviewLines::Address::wlan;
        lines.address = fmt::format("IP: {}", status.wlan_ip);
    } else {
        lines.address = "IP: --";
    }
    if (mdns_enabled) {
        // Without a dot, find gives npos and substr keeps the whole name.
        lines.mdns = fmt::format("mDNS: {}", mdns_name.substr(0, mdns_name.find('.')));
    } else {
        lines.mdns = "mDNS: --";
    }
    const bool known = status.resolution != "0x0";
    if (known) {
        std::string resolution = status.resolution;
        // Widens the first x alone: 1920x1080 reads 1920 x 1080.
        if (auto x = resolution.find('x'); x != std::string::npos) resolution.replace(x, 1, " x ");
        lines.resolution = fmt::format("RES: {}", resolution);
    } else {
        lines.resolution = "RES: --";
    }
    // A frame rate is shown only next to a known resolution, so a leftover rate does not appear
    // beside dashes.
    lines.fps = known && status.fps != 0 ? fmt::format("FPS: {}", status.fps) : "FPS: --";
    return lines;
}
