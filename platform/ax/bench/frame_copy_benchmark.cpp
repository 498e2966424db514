// What one frame costs lumeno's frame reader, measured as it runs: in a consumer process of its own,
// while the capture pipeline of another process publishes frames. Each round waits for a new frame,
// then times get, map, copy, unmap and release of the 110,080-byte frame, and, in the same process, a
// plain copy of the same size from memory that is not in any cache (cold) and from memory that is
// (hot). The counters ratio_to_cold and ratio_to_hot are the frame's cost over each copy's.
//
// Run it by hand inside the sandbox; it starts the pipeline and the consumer itself. As in the appliance's
// run, the frame guard and the kept journal are off unless AX_SIM_GUARD_FRAMES or AX_SIM_KEEP_JOURNAL
// turn them on (the guard alone makes a frame cost many cold copies).

#include <benchmark/benchmark.h>
#include <spawn.h>
#include <sys/mman.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "ax_ivps_api.h"
#include "ax_sim/control.h"
#include "ax_sys_api.h"

extern char** environ;

namespace {

constexpr size_t kFrameBytes = 110080;
// Larger than every cache, so that each cold copy reads memory no earlier round left in one.
constexpr size_t kColdBytes = size_t{256} << 20;

using Clock = std::chrono::steady_clock;

// Waits until the producer has published a frame after the last one seen.
bool wait_for_frame(uint64_t& seen) {
    auto give_up = Clock::now() + std::chrono::seconds(2);
    while (Clock::now() < give_up) {
        uint64_t published = ax_sim::producer_stats().published;
        if (published != seen) {
            seen = published;
            return true;
        }
        std::this_thread::sleep_for(std::chrono::microseconds(200));
    }
    return false;
}

double us(Clock::duration duration) {
    return std::chrono::duration<double, std::micro>(duration).count();
}

void BM_FrameInAConsumerProcess(benchmark::State& state) {
    if (AX_SYS_Init() != 0) {
        state.SkipWithError("no media bus");
        return;
    }
    std::vector<uint8_t> cold(kColdBytes, 0x5A);
    std::vector<uint8_t> hot(kFrameBytes, 0xA5);
    std::vector<uint8_t> copy(kFrameBytes);
    size_t cold_offset = 0;
    uint64_t seen = ax_sim::producer_stats().published;
    Clock::duration frames{};
    Clock::duration cold_copies{};
    Clock::duration hot_copies{};
    for (auto _ : state) {
        if (!wait_for_frame(seen)) {
            state.SkipWithError("no frame published");
            break;
        }
        auto start = Clock::now();
        AX_VIDEO_FRAME_T frame{};
        if (AX_IVPS_GetChnFrame(0, 0, &frame, 0) != 0) {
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
        auto got = Clock::now();
        std::memcpy(copy.data(), cold.data() + cold_offset, kFrameBytes);
        benchmark::DoNotOptimize(copy.data());
        benchmark::ClobberMemory();
        auto cold_end = Clock::now();
        std::memcpy(copy.data(), hot.data(), kFrameBytes);  // brings the source into the cache
        benchmark::ClobberMemory();
        auto warmed = Clock::now();
        std::memcpy(copy.data(), hot.data(), kFrameBytes);
        benchmark::DoNotOptimize(copy.data());
        benchmark::ClobberMemory();
        auto hot_done = Clock::now();
        cold_offset = (cold_offset + kFrameBytes + 4096) % (kColdBytes - kFrameBytes);
        frames += got - start;
        cold_copies += cold_end - got;
        hot_copies += hot_done - warmed;
        state.SetIterationTime(std::chrono::duration<double>(got - start).count());
    }
    auto rounds = static_cast<double>(state.iterations());
    if (rounds > 0 && cold_copies.count() > 0 && hot_copies.count() > 0) {
        state.counters["frame_us"] = us(frames) / rounds;
        state.counters["cold_copy_us"] = us(cold_copies) / rounds;
        state.counters["hot_copy_us"] = us(hot_copies) / rounds;
        state.counters["ratio_to_cold"] = us(frames) / us(cold_copies);
        state.counters["ratio_to_hot"] = us(frames) / us(hot_copies);
    }
    AX_SYS_Deinit();
}
BENCHMARK(BM_FrameInAConsumerProcess)->UseManualTime()->Iterations(300)->Unit(benchmark::kMicrosecond);

// The producer side: builds the pipeline at 240 frames a second, runs this program again as the consumer
// (with the benchmark's own options) and tears the pipeline down.
int run_producer(int argc, char** argv) {
    if (ax_sim::bring_up_pipeline({1920, 1080, 240}) != 0) return 1;
    std::vector<std::string> args{"/proc/self/exe", "consumer"};
    for (int i = 1; i < argc; ++i) args.emplace_back(argv[i]);
    std::vector<char*> pointers;
    for (auto& arg : args) pointers.push_back(arg.data());
    pointers.push_back(nullptr);
    pid_t consumer = -1;
    int status = 1;
    if (posix_spawn(&consumer, "/proc/self/exe", nullptr, nullptr, pointers.data(), environ) == 0) {
        while (waitpid(consumer, &status, 0) < 0) {
        }
    }
    ax_sim::tear_down_pipeline();
    return WIFEXITED(status) ? WEXITSTATUS(status) : 1;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc > 1 && std::string_view(argv[1]) == "consumer") {
        // The benchmark's options follow the word.
        std::vector<char*> options{argv[0]};
        options.insert(options.end(), argv + 2, argv + argc);
        int count = static_cast<int>(options.size());
        benchmark::Initialize(&count, options.data());
        benchmark::RunSpecifiedBenchmarks();
        benchmark::Shutdown();
        return 0;
    }
    // A bus of this run's own, removed at the end.
    std::string bus = "/ax_sim_bench_" + std::to_string(getpid());
    setenv("AX_SIM_BUS", bus.c_str(), 1);
    int result = run_producer(argc, argv);
    shm_unlink(bus.c_str());
    return result;
}
