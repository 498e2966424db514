// One ambilight round without its sleep (copy the frame, sample the edges, build and encode the strip's
// bytes, one transfer) against a plain copy of one frame and against the strip's refresh period (the
// counter period_us). Run inside the test sandbox: it builds the simulated capture pipeline in this process.

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstring>
#include <optional>
#include <thread>
#include <vector>

#include "ax_sim/control.h"
#include "ax_sys_api.h"
#include "axbuf/axframe_reader.h"
#include "led_strip/ambilight_worker.h"
#include "led_strip/mean_sampler.h"
#include "led_strip/ws2812_strip_spi.h"

namespace {

constexpr std::size_t frame_bytes = 110080;

// A spidev node that takes every transfer at once.
class AcceptingSpiIo : public ISpiIo {
  public:
    int open(const std::string&, int) override { return 3; }
    int ioctl(int, unsigned long, void*) override { return 0; }
    int close(int) override { return 0; }
};

struct Capture {
    Capture() {
        ok = AX_SYS_Init() == 0 && ax_sim::bring_up_pipeline({}) == 0;
        token.emplace(AXFrameReader::instance().get_token());
        std::vector<uint8_t> frame;
        for (int i = 0; ok && i < 200 && !AXFrameReader::instance().copy_frame(frame); ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        ok = ok && frame.size() == frame_bytes;
    }
    bool ok = false;
    std::optional<AXFrameReader::Token> token;
};

Capture& capture() {
    static Capture running;
    return running;
}

void BM_PlainFrameCopy(benchmark::State& state) {
    std::vector<uint8_t> source(frame_bytes, 0x5A);
    std::vector<uint8_t> target(frame_bytes);
    for (auto _ : state) {
        std::memcpy(target.data(), source.data(), frame_bytes);
        benchmark::DoNotOptimize(target.data());
        benchmark::ClobberMemory();
    }
}

void BM_AmbilightRound(benchmark::State& state) {
    if (!capture().ok) {
        state.SkipWithError("no simulated frames: run inside the test sandbox");
        return;
    }
    const auto hor = static_cast<int>(state.range(0));
    const auto ver = static_cast<int>(state.range(1));
    WS2812StripSpi strip("/dev/spidev1.0", 2 * (hor + ver), 2.2F, std::make_shared<AcceptingSpiIo>());
    if (!strip.init()) {
        state.SkipWithError("strip refused");
        return;
    }
    MeanSampler sampler({320, 172, static_cast<uint32_t>(hor), static_cast<uint32_t>(ver)});
    const auto& row = ambilight_brightness_table()[38];
    std::vector<uint8_t> frame;
    std::vector<uint8_t> output;
    for (auto _ : state) {
        AXFrameReader::instance().copy_frame(frame);
        auto edges = sampler.sample(reinterpret_cast<const uint16_t*>(frame.data()), frame.size());
        build_ambilight_output(edges, row, output);
        strip.set_pixels(0, output.data(), output.size());
        strip.show();
        benchmark::ClobberMemory();
    }
    state.counters["period_us"] = std::chrono::duration<double, std::micro>(ambilight_refresh_period).count();
}

}  // namespace

BENCHMARK(BM_PlainFrameCopy)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_AmbilightRound)->Args({5, 3})->Args({20, 12})->Args({45, 30})->Unit(benchmark::kMicrosecond);

BENCHMARK_MAIN();
