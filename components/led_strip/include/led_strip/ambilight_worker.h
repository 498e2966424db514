#pragma once

#include <chrono>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "led_strip/ambilight_brightness_table.h"
#include "led_strip/iedge_sampler.h"
#include "led_strip/ispi_io.h"

// The ambilight: while led_strip_on reads "true", lights a WS2812 strip round the host's screen in the
// colours along the edges of the captured picture, one LED per edge block, refreshed every 22 ms.
// LED 0 sits at the bottom of the left edge and the strip runs clockwise as seen from the front.

// LEDs per run (led_strip_hor_num, led_strip_ver_num) above this are refused: the counts come from
// clients unchecked, and they size the strip's image and the sampler's lists.
inline constexpr int ambilight_max_run = 1000;

// The strip's refresh period: the worker sleeps this long before each round.
inline constexpr auto ambilight_refresh_period = std::chrono::milliseconds(22);

struct AmbilightWorkerReso {
    std::string spi_path;  // the strip's spidev node
    std::shared_ptr<ISpiIo> spi_io;
};

// Why a worker ended.
enum class AmbilightEnd {
    switched_off,    // led_strip_on no longer "true", or need_exit: the strip was set black
    not_configured,  // a count or the LED brightness missing or not above 0
    counts_refused,  // a count above ambilight_max_run
    no_strip,        // the spidev node could not be opened or configured
};

// One worker's whole life, on its own thread: takes a frame token, drives the strip until it is switched
// off, sets every LED black, closes the device and gives the token back.
AmbilightEnd run_ambilight_worker(const AmbilightWorkerReso& reso);

// The strip's bytes for one frame, three per LED in the green-red-blue order of a WS2812, through the
// brightness row: left bottom to top, top left to right, right top to bottom, bottom right to left.
void build_ambilight_output(const EdgeColors& edges, const AmbilightBrightnessRow& row,
                            std::vector<uint8_t>& out);
