// What a full render of a 320x172 screen costs at 24 bits in FULL mode, against one copy of the 165 KB
// frame buffer. The counter "ratio" is the render time over the copy time: the overview-like screen and a
// screen showing one 320x172 RGB565 image.

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstring>
#include <vector>

#include "lvgl.h"
#include "lvgl_sample_screen.h"

namespace {

constexpr int32_t kWidth = 320;
constexpr int32_t kHeight = 172;
constexpr size_t kFrameBytes = size_t{kWidth} * kHeight * 3;

using Clock = std::chrono::steady_clock;

void ack(lv_display_t* disp, const lv_area_t*, uint8_t*) {
    lv_display_flush_ready(disp);
}

class FullModeDisplay {
  public:
    FullModeDisplay() : frame_(kFrameBytes), copy_(kFrameBytes) {
        lv_init();
        disp_ = lv_display_create(kWidth, kHeight);
        lv_display_set_color_format(disp_, LV_COLOR_FORMAT_RGB888);
        lv_display_set_flush_cb(disp_, ack);
        lv_display_set_buffers(disp_, frame_.data(), nullptr, kFrameBytes, LV_DISPLAY_RENDER_MODE_FULL);
    }
    ~FullModeDisplay() { lv_deinit(); }
    FullModeDisplay(const FullModeDisplay&) = delete;
    FullModeDisplay& operator=(const FullModeDisplay&) = delete;

    lv_obj_t* screen() const { return lv_display_get_screen_active(disp_); }

    // Renders the whole screen per iteration and copies the frame once, timing each.
    void run(benchmark::State& state) {
        lv_refr_now(disp_);
        Clock::duration render{};
        Clock::duration copy{};
        for (auto _ : state) {
            const auto start = Clock::now();
            lv_obj_invalidate(screen());
            lv_refr_now(disp_);
            const auto rendered = Clock::now();
            std::memcpy(copy_.data(), frame_.data(), kFrameBytes);
            benchmark::DoNotOptimize(copy_.data());
            benchmark::ClobberMemory();
            render += rendered - start;
            copy += Clock::now() - rendered;
        }
        state.counters["ratio"] = static_cast<double>(render.count()) / static_cast<double>(copy.count());
        state.counters["render_us"] = std::chrono::duration<double, std::micro>(render).count() /
                                      static_cast<double>(state.iterations());
    }

  private:
    std::vector<uint8_t> frame_;
    std::vector<uint8_t> copy_;
    lv_display_t* disp_ = nullptr;
};

void BM_OverviewScreen(benchmark::State& state) {
    FullModeDisplay display;
    lvgl_test::build_overview_sample(display.screen());
    display.run(state);
}
BENCHMARK(BM_OverviewScreen);

void BM_Rgb565Image(benchmark::State& state) {
    std::vector<uint8_t> pixels(size_t{kWidth} * kHeight * 2);
    for (size_t i = 0; i < pixels.size(); ++i) pixels[i] = static_cast<uint8_t>(i * 7);
    lv_image_dsc_t dsc{};
    dsc.header.magic = LV_IMAGE_HEADER_MAGIC;
    dsc.header.cf = LV_COLOR_FORMAT_RGB565;
    dsc.header.w = kWidth;
    dsc.header.h = kHeight;
    dsc.header.stride = kWidth * 2;
    dsc.data_size = static_cast<uint32_t>(pixels.size());
    dsc.data = pixels.data();
    FullModeDisplay display;
    lv_obj_t* image = lv_image_create(display.screen());
    lv_image_set_src(image, &dsc);
    display.run(state);
}
BENCHMARK(BM_Rgb565Image);

}  // namespace

BENCHMARK_MAIN();
