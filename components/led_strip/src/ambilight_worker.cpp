/*
 * Drives the strip from captured frames until the store switches it off. The worker checks its
 * settings, opens the strip, then repeats: sleep, copy a frame, sample its edges, put the colours
 * in strip order and send them. The LED counts are read once and fix all sizes for the run, while
 * brightness is read again for each frame.
 */
#include "led_strip/ambilight_worker.h"

#include <pthread.h>
#include <sched.h>

#include <algorithm>
#include <chrono>
#include <thread>

#include "axbuf/axframe_reader.h"
#include "led_strip/mean_sampler.h"
#include "led_strip/ws2812_strip_spi.h"
#include "tools/kv_store.h"

namespace {

constexpr int worker_priority = 50;
constexpr auto latch_wait = std::chrono::milliseconds(10);
constexpr float strip_gamma = 2.2F;
constexpr uint32_t frame_width = 320;
constexpr uint32_t frame_height = 172;

// The table has rows only for 30 ... 68; the writers store only values in that range.
int brightness_row(int brightness) {
    // Clamping keeps the index within the 39 rows: 50 gives row 20, 80 gives row 38.
    return std::clamp(brightness, ambilight_lowest_brightness, ambilight_highest_brightness) -
           ambilight_lowest_brightness;
}

void append(std::vector<uint8_t>& out, const AmbilightBrightnessRow& row, const Rgb& colour) {
    out.push_back(row[colour.g]);
    out.push_back(row[colour.r]);
    out.push_back(row[colour.b]);
}

bool switched_on(const KVStore& store) {
    // A missing need_exit counts as false, a missing led_strip_on as off.
    return !store.get_bool("need_exit").value_or(false) && store.get_bool("led_strip_on").value_or(false);
}

}  // namespace

void build_ambilight_output(const EdgeColors& edges, const AmbilightBrightnessRow& row,
                            std::vector<uint8_t>& out) {
    out.clear();
    // The sampler lists this edge top to bottom, but LED 0 sits at the bottom, so it is walked
    // backwards.
    for (auto it = edges.left.rbegin(); it != edges.left.rend(); ++it) append(out, row, *it);
    for (const auto& colour : edges.top) append(out, row, colour);
    for (const auto& colour : edges.right) append(out, row, colour);
    for (auto it = edges.bottom.rbegin(); it != edges.bottom.rend(); ++it) append(out, row, *it);
}

AmbilightEnd run_ambilight_worker(const AmbilightWorkerReso& reso) {
    sched_param param{};
    param.sched_priority = worker_priority;
    // The result is not checked: where real-time scheduling is refused, the worker runs on at its
    // ordinary priority.
    pthread_setschedparam(pthread_self(), SCHED_RR, &param);

    auto& reader = AXFrameReader::instance();
    auto token = reader.get_token();
    auto& store = KVStore::instance();
    int hor = store.get_int("led_strip_hor_num").value_or(0);
    int ver = store.get_int("led_strip_ver_num").value_or(0);
    int brightness = store.get_int("led_strip_brightness").value_or(0);
    if (brightness <= 0 || hor <= 0 || ver <= 0) return AmbilightEnd::not_configured;
    if (hor > ambilight_max_run || ver > ambilight_max_run) return AmbilightEnd::counts_refused;

    // Two counts at the limit of 1000 give 4000, exactly the strip's max_count.
    const int count = 2 * (hor + ver);
    WS2812StripSpi strip(reso.spi_path, count, strip_gamma, reso.spi_io);
    static_cast<ILogger&>(strip).init("off", "file", "");
    if (!strip.init()) return AmbilightEnd::no_strip;
    MeanSampler sampler({frame_width, frame_height, static_cast<uint32_t>(hor), static_cast<uint32_t>(ver)});
    const auto& table = ambilight_brightness_table();
    int row = brightness_row(brightness);

    std::vector<uint8_t> frame;
    std::vector<uint8_t> output;
    output.reserve(3 * static_cast<std::size_t>(count));
    while (switched_on(store)) {
        // Sleeping first also paces the retry when no frame can be copied, so the continue below
        // does not spin.
        std::this_thread::sleep_for(ambilight_refresh_period);
        if (!reader.copy_frame(frame)) continue;
        // A missing value keeps the last row.
        if (auto now = store.get_int("led_strip_brightness")) row = brightness_row(*now);
        auto edges = sampler.sample(reinterpret_cast<const uint16_t*>(frame.data()), frame.size());
        build_ambilight_output(edges, table[static_cast<std::size_t>(row)], output);
        strip.set_pixels(0, output.data(), output.size());
        strip.show();
    }

    // Black has to be sent as pixel values, since clear() leaves the LEDs their colours.
    for (int i = 0; i < count; ++i) strip.set_pixel(i, 0, 0, 0);
    strip.show();
    // Keeps the device open for a moment after the last transfer; a WS2812 shows new colours only
    // once its data line has rested.
    std::this_thread::sleep_for(latch_wait);
    return AmbilightEnd::switched_off;
}
