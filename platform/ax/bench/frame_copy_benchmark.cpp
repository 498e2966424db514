// What one frame costs lumeno's frame reader: get, map, copy, unmap and release of a 110,080-byte
// frame, against a plain copy of the same size. The counter "ratio" is the first over the second.

#include <benchmark/benchmark.h>
#include <sys/mman.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "ax_ivps_api.h"
#include "ax_sim/control.h"
#include "ax_sys_api.h"

namespace {

constexpr size_t kFrameBytes = 110080;

using Clock = std::chrono::steady_clock;

void BM_PlainCopy(benchmark::State& state) {
    std::vector<uint8_t> source(kFrameBytes, 0x5A);
    std::vector<uint8_t> copy(kFrameBytes);
    for (auto _ : state) {
        std::memcpy(copy.data(), source.data(), kFrameBytes);
        benchmark::DoNotOptimize(copy.data());
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * kFrameBytes));
}
BENCHMARK(BM_PlainCopy);

void BM_FrameGetCopyRelease(benchmark::State& state) {
    ax_sim::pause_producer(true);
    if (ax_sim::bring_up_pipeline({1920, 1080, 60}) != 0) {
        state.SkipWithError("the pipeline could not be built");
        return;
    }
    std::vector<uint8_t> source(kFrameBytes, 0x5A);
    std::vector<uint8_t> copy(kFrameBytes);
    Clock::duration frames{};
    Clock::duration plain{};
    for (auto _ : state) {
        ax_sim::produce_frame();
        auto start = Clock::now();
        AX_VIDEO_FRAME_T frame{};
        if (AX_IVPS_GetChnFrame(0, 0, &frame, 5) != 0) {
            state.SkipWithError("no frame");
            break;
        }
        auto* pixels = static_cast<uint8_t*>(AX_SYS_Mmap(frame.u64PhyAddr[0], frame.u32FrameSize));
        if (pixels != nullptr) {
            std::memcpy(copy.data(), pixels, frame.u32FrameSize);
            AX_SYS_Munmap(pixels, frame.u32FrameSize);
        }
        AX_IVPS_ReleaseChnFrame(0, 0, &frame);
        benchmark::DoNotOptimize(copy.data());
        auto middle = Clock::now();
        std::memcpy(copy.data(), source.data(), kFrameBytes);
        benchmark::DoNotOptimize(copy.data());
        benchmark::ClobberMemory();
        auto end = Clock::now();
        frames += middle - start;
        plain += end - middle;
        state.SetIterationTime(std::chrono::duration<double>(middle - start).count());
    }
    if (plain.count() > 0) {
        state.counters["ratio"] = static_cast<double>(frames.count()) / static_cast<double>(plain.count());
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * kFrameBytes));
    ax_sim::tear_down_pipeline();
}
BENCHMARK(BM_FrameGetCopyRelease)->UseManualTime();

}  // namespace

int main(int argc, char** argv) {
    // A bus of this run's own, removed at the end.
    std::string bus = "/ax_sim_bench_" + std::to_string(getpid());
    setenv("AX_SIM_BUS", bus.c_str(), 1);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    shm_unlink(bus.c_str());
    return 0;
}
