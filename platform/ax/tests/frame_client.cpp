// A second process on the media bus, driven by the tests:
//   receive N        takes N frames of group 0, channel 0 as lumeno's frame reader does (get, map, copy,
//                    unmap, release) and prints "frame <seq> <bytes> <width> <height> <ms>" for each
//   hold NAME        takes one frame into the 232-byte shared-memory record NAME, prints "held <seq>" and
//                    waits to be killed
//   release NAME     releases the frame that record NAME describes and prints "released 0x<result>"
//   touch WHEN       takes one frame, maps it, prints "mapped", gives it back (WHEN "after-unmap": unmaps
//                    and releases it; "after-release": only releases it), then reads its first byte and
//                    prints "read <byte>", which a sound library never lets it do
//   init             calls AX_SYS_Init twice and prints both results
//   idle             calls AX_SYS_Init, prints "idle" and waits to be killed
//   journal          calls AX_SYS_Init and prints "journal <n>", the number of calls its journal keeps
//   abandon-lock     exits while holding the bus lock
//   deinit-at-exit   returns from main and calls AX_SYS_Deinit from an exit-time destructor, printing
//                    "deinit at exit 0x<result>"

#include <fcntl.h>
#include <sys/mman.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string_view>
#include <vector>

#include "ax_ivps_api.h"
#include "ax_sim/control.h"
#include "ax_sim/test_pattern.h"
#include "ax_sys_api.h"

namespace {

// A process-wide object built before the library's first use that releases it at exit, as the video
// daemon's SoC object does.
struct ReleasedAtExit {
    bool armed = false;
    ~ReleasedAtExit() {
        if (armed) std::printf("deinit at exit 0x%X\n", static_cast<unsigned>(AX_SYS_Deinit()));
    }
} released_at_exit;

AX_VIDEO_FRAME_T* open_record(const char* name) {
    int fd = shm_open(name, O_RDWR | O_CREAT, 0666);
    if (fd < 0 || ftruncate(fd, sizeof(AX_VIDEO_FRAME_T)) != 0) return nullptr;
    void* map = mmap(nullptr, sizeof(AX_VIDEO_FRAME_T), PROT_READ | PROT_WRITE, MAP_SHARED, fd, 0);
    close(fd);
    return map == MAP_FAILED ? nullptr : static_cast<AX_VIDEO_FRAME_T*>(map);
}

int touch(std::string_view when) {
    AX_VIDEO_FRAME_T frame{};
    if (AX_IVPS_GetChnFrame(0, 0, &frame, 1000) != 0) return 5;
    auto* pixels = static_cast<volatile uint8_t*>(AX_SYS_Mmap(frame.u64PhyAddr[0], frame.u32FrameSize));
    if (pixels == nullptr) return 6;
    std::printf("mapped %u\n", static_cast<unsigned>(pixels[0]));
    if (when == "after-unmap") AX_SYS_Munmap(const_cast<uint8_t*>(pixels), frame.u32FrameSize);
    AX_IVPS_ReleaseChnFrame(0, 0, &frame);
    std::printf("read %u\n", static_cast<unsigned>(pixels[0]));
    return 0;
}

int receive(int count) {
    auto start = std::chrono::steady_clock::now();
    std::vector<uint8_t> copy;
    for (int got = 0; got < count;) {
        AX_VIDEO_FRAME_T frame{};
        AX_S32 result = AX_IVPS_GetChnFrame(0, 0, &frame, 500);
        if (result != 0) {
            std::printf("error 0x%X\n", static_cast<unsigned>(result));
            return 1;
        }
        auto* pixels = static_cast<uint8_t*>(AX_SYS_Mmap(frame.u64PhyAddr[0], frame.u32FrameSize));
        if (pixels != nullptr) {
            copy.assign(pixels, pixels + frame.u32FrameSize);
            AX_SYS_Munmap(pixels, frame.u32FrameSize);
        }
        AX_IVPS_ReleaseChnFrame(0, 0, &frame);
        auto info = ax_sim::decode_rgb565(copy.data(), copy.size(), frame.u32Width, frame.u32Height,
                                          frame.u32PicStride[0]);
        auto ms =
            std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start);
        std::printf("frame %llu %zu %u %u %lld\n", info ? static_cast<unsigned long long>(info->seq) : 0ULL,
                    copy.size(), info ? info->width : 0, info ? info->height : 0,
                    static_cast<long long>(ms.count()));
        ++got;
    }
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    std::setvbuf(stdout, nullptr, _IOLBF, 0);
    if (argc < 2) return 2;
    std::string_view mode = argv[1];
    if (mode == "init") {
        AX_S32 first = AX_SYS_Init();
        AX_S32 second = AX_SYS_Init();
        std::printf("init 0x%X 0x%X\n", static_cast<unsigned>(first), static_cast<unsigned>(second));
        return 0;
    }
    if (AX_SYS_Init() != 0) return 3;
    if (mode == "receive" && argc == 3) return receive(std::atoi(argv[2]));
    if (mode == "touch" && argc == 3) return touch(argv[2]);
    if (mode == "journal") {
        std::printf("journal %zu\n", ax_sim::journal().size());
        return 0;
    }
    if (mode == "idle") {
        std::printf("idle\n");
        for (;;) pause();
    }
    if (mode == "deinit-at-exit") {
        released_at_exit.armed = true;
        return 0;
    }
    if (mode == "abandon-lock") {
        ax_sim::abandon_bus_lock();
        _exit(0);
    }
    if ((mode == "hold" || mode == "release") && argc == 3) {
        AX_VIDEO_FRAME_T* record = open_record(argv[2]);
        if (record == nullptr) return 4;
        if (mode == "release") {
            std::printf("released 0x%X\n", static_cast<unsigned>(AX_IVPS_ReleaseChnFrame(0, 0, record)));
            std::memset(record, 0, sizeof(*record));
            return 0;
        }
        AX_S32 result = AX_IVPS_GetChnFrame(0, 0, record, 1000);
        if (result != 0) return 5;
        std::printf("held %llu\n", static_cast<unsigned long long>(record->u64SeqNum));
        for (;;) pause();
    }
    return 2;
}
