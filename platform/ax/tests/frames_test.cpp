/*
 * Checks how frames are delivered, mapped, read and given back, with the simulator's controls
 * deciding when a frame exists. The Frames tests start on a 3840x2160 pipeline whose producer is
 * paused; where they need an output frame they step it with produce_frame(), fetch it from IVPS,
 * map it by physical address and release it. The block states from ax_sim::blocks() show where a
 * frame went. The last test has no pipeline and races a frame get against a release on two
 * threads.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <future>
#include <vector>

#include "ax_ivps_api.h"
#include "ax_sim/control.h"
#include "ax_sim/test_pattern.h"
#include "ax_sys_api.h"
#include "ax_vin_api.h"
#include "simulator_test.h"

namespace {

// Copies a frame out as lumeno's frame reader does and gives it back.
std::vector<uint8_t> copy_and_release(AX_VIDEO_FRAME_T& frame) {
    // EXPECT is used because ASSERT cannot return from a function with a result. After a failed
    // mapping the frame is therefore still released, and the caller gets an empty vector.
    auto* pixels = static_cast<uint8_t*>(AX_SYS_Mmap(frame.u64PhyAddr[0], frame.u32FrameSize));
    EXPECT_NE(pixels, nullptr);
    std::vector<uint8_t> copy;
    if (pixels != nullptr) {
        // The pixels have to be copied before the unmap, because the pointer must not be read
        // after it.
        copy.assign(pixels, pixels + frame.u32FrameSize);
        EXPECT_EQ(AX_SYS_Munmap(pixels, frame.u32FrameSize), 0);
    }
    EXPECT_EQ(AX_IVPS_ReleaseChnFrame(0, 0, &frame), 0);
    return copy;
}

int count(ax_sim::BlockState state) {
    int n = 0;
    for (const auto& block : ax_sim::blocks()) n += block.state == state ? 1 : 0;
    return n;
}

class Frames : public SimulatorTest {
  protected:
    void SetUp() override {
        // Pausing comes before the bring-up so that no timed frame slips in; the sequence numbers
        // and block counts below depend on it.
        ax_sim::pause_producer(true);
        ASSERT_EQ(ax_sim::bring_up_pipeline({3840, 2160, 30}), 0);
    }
};

TEST_F(Frames, OutputFrameCarriesThePatternAndTheLatestFrameWins) {
    ASSERT_TRUE(ax_sim::produce_frame());
    ASSERT_TRUE(ax_sim::produce_frame());
    EXPECT_EQ(count(ax_sim::BlockState::ready), 1);  // the older unconsumed frame went back

    AX_VIDEO_FRAME_T frame{};
    ASSERT_EQ(AX_IVPS_GetChnFrame(0, 0, &frame, 5), 0);
    EXPECT_EQ(frame.u32Width, 320u);
    EXPECT_EQ(frame.u32Height, 172u);
    EXPECT_EQ(frame.u32PicStride[0], 320u);
    EXPECT_EQ(frame.enImgFormat, static_cast<AX_U32>(AX_FORMAT_RGB565));
    EXPECT_EQ(frame.u32FrameSize, 110080u);
    // The get moves the block from ready to held, and it stays held until the release inside
    // copy_and_release().
    EXPECT_EQ(count(ax_sim::BlockState::held), 1);

    auto copy = copy_and_release(frame);
    ASSERT_EQ(copy.size(), 110080u);
    auto info = ax_sim::decode_rgb565(copy.data(), copy.size(), 320, 172, 320);
    ASSERT_TRUE(info);
    // Numbering starts at 0, so the second of the two frames carries 1. Getting 0 here would mean
    // the older frame was delivered.
    EXPECT_EQ(info->seq, 1u);
    EXPECT_EQ(info->width, 3840u);
    EXPECT_EQ(info->height, 2160u);
    EXPECT_EQ(info->fps, 30u);
    // Reads one RGB565 pixel, low byte first, from rows of 320 pixels. Pixel (100, 171) starts at
    // byte (171 * 320 + 100) * 2 = 109640, and (319, 171) ends at byte 110079, the last of the
    // 110080.
    auto pixel = [&](int x, int y) {
        return static_cast<uint16_t>(copy[(y * 320 + x) * 2] | copy[(y * 320 + x) * 2 + 1] << 8);
    };
    EXPECT_EQ(pixel(100, 0), ax_sim::kTopEdge);
    EXPECT_EQ(pixel(100, 171), ax_sim::kBottomEdge);
    EXPECT_EQ(pixel(0, 50), ax_sim::kLeftEdge);
    EXPECT_EQ(pixel(319, 50), ax_sim::kRightEdge);

    EXPECT_EQ(count(ax_sim::BlockState::held), 0);
    EXPECT_NE(AX_IVPS_ReleaseChnFrame(0, 0, &frame), 0);  // nothing is released twice
}

TEST_F(Frames, AMappingIsGivenBackOnceAndTheSameRangeMapsAgain) {
    ASSERT_TRUE(ax_sim::produce_frame());
    AX_VIDEO_FRAME_T frame{};
    ASSERT_EQ(AX_IVPS_GetChnFrame(0, 0, &frame, 5), 0);
    void* first = AX_SYS_Mmap(frame.u64PhyAddr[0], frame.u32FrameSize);
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(AX_SYS_Munmap(first, frame.u32FrameSize), 0);
    // The first unmap ended the mapping, so the same pointer is now refused, as is the address of
    // a local variable that was never mapped.
    EXPECT_NE(AX_SYS_Munmap(first, frame.u32FrameSize), 0);
    int elsewhere = 0;
    EXPECT_NE(AX_SYS_Munmap(&elsewhere, sizeof(elsewhere)), 0);

    // The helper maps the same physical range a second time, which shows that the earlier unmap
    // did not give up the frame itself.
    auto copy = copy_and_release(frame);
    EXPECT_TRUE(ax_sim::decode_rgb565(copy.data(), copy.size(), 320, 172, 320));
}

TEST_F(Frames, PoolsStayWhileThisProcessHoldsABlock) {
    ASSERT_TRUE(ax_sim::produce_frame());
    AX_VIDEO_FRAME_T frame{};
    ASSERT_EQ(AX_IVPS_GetChnFrame(0, 0, &frame, 5), 0);
    // With false the teardown leaves VIN and the pools to the caller, so the test can make those
    // last calls itself and look at each result.
    ASSERT_EQ(ax_sim::tear_down_pipeline(false), 0);
    ASSERT_EQ(AX_VIN_Deinit(), 0);
    // The held block keeps the pools alive. The release still works after the teardown, and only
    // then does the exit succeed and empty the block list.
    EXPECT_EQ(AX_POOL_Exit(), AX_DEF_ERR(AX_ID_POOL, AX_ERR_BUSY));
    EXPECT_EQ(AX_IVPS_ReleaseChnFrame(0, 0, &frame), 0);
    EXPECT_EQ(AX_POOL_Exit(), 0);
    EXPECT_TRUE(ax_sim::blocks().empty());
}

TEST_F(Frames, WithoutAFrameTheGetTimesOut) {
    AX_VIDEO_FRAME_T frame{};
    auto start = std::chrono::steady_clock::now();
    EXPECT_EQ(AX_IVPS_GetChnFrame(0, 0, &frame, 30), AX_DEF_ERR(AX_ID_IVPS, AX_ERR_TIMEOUT));
    // Guards against a get that reports a timeout without waiting; steady_clock is used because
    // changes of the wall clock do not move it.
    EXPECT_GE(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(30));
    EXPECT_EQ(AX_IVPS_GetChnFrame(0, 0, &frame, 0), AX_DEF_ERR(AX_ID_IVPS, AX_ERR_TIMEOUT));
}

TEST_F(Frames, NoSignalStopsBothFrameCalls) {
    ax_sim::set_no_signal(true);
    EXPECT_FALSE(ax_sim::produce_frame());
    AX_VIDEO_FRAME_T frame{};
    EXPECT_EQ(AX_IVPS_GetChnFrame(0, 0, &frame, 20), AX_DEF_ERR(AX_ID_IVPS, AX_ERR_TIMEOUT));
    AX_IMG_INFO_T image{};
    auto start = std::chrono::steady_clock::now();
    EXPECT_EQ(AX_VIN_GetYuvFrame(0, 0, &image, 40), AX_DEF_ERR(AX_ID_VIN, AX_ERR_TIMEOUT));
    EXPECT_GE(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(40));

    // Once the signal is back, the same pipeline must deliver again without being rebuilt.
    ax_sim::set_no_signal(false);
    EXPECT_TRUE(ax_sim::produce_frame());
    EXPECT_EQ(AX_IVPS_GetChnFrame(0, 0, &frame, 20), 0);
    copy_and_release(frame);
}

TEST_F(Frames, VinDeliversYuyvFramesForTheRawDump) {
    AX_IMG_INFO_T image{};
    // No produce_frame() is needed here: the VIN get delivers a frame although the fixture paused
    // the producer.
    ASSERT_EQ(AX_VIN_GetYuvFrame(0, 0, &image, 1000), 0);
    const AX_VIDEO_FRAME_T& frame = image.tFrameInfo;
    EXPECT_EQ(frame.u32Width, 3840u);
    EXPECT_EQ(frame.u32Height, 2160u);
    EXPECT_EQ(frame.u32PicStride[0], 3840u);
    EXPECT_EQ(frame.enImgFormat, static_cast<AX_U32>(AX_FORMAT_YUV422_YUYV));
    uint32_t bytes = 3840u * 2160u * 2u;
    EXPECT_EQ(frame.u32FrameSize, bytes);
    // The address lies above 4 GiB, so code that keeps it in 32 bits would map the wrong place.
    EXPECT_GT(frame.u64PhyAddr[0], 0xFFFFFFFFULL);

    auto* pixels = static_cast<uint8_t*>(AX_SYS_Mmap(frame.u64PhyAddr[0], bytes));
    ASSERT_NE(pixels, nullptr);
    uint64_t seq = frame.u64SeqNum;
    // The samples take the corners, where a wrong stride or size shows, and points inside. The
    // even byte is a ramp: x = 7, y = 1000 and seq = 0 give 1007 & 0xFF = 239. The odd byte is the
    // constant chroma 0x80.
    for (uint32_t y : {0u, 1000u, 2159u}) {
        for (uint32_t x : {0u, 7u, 3839u}) {
            EXPECT_EQ(pixels[(y * 3840 + x) * 2], static_cast<uint8_t>((x + y + seq) & 0xFF));
            EXPECT_EQ(pixels[(y * 3840 + x) * 2 + 1], 0x80);
        }
    }
    EXPECT_EQ(AX_SYS_Munmap(pixels, bytes), 0);
    EXPECT_EQ(AX_SYS_Mmap(frame.u64PhyAddr[0], 0xFFFFFFFFu), nullptr);  // beyond the block area
    // Unmapping does not return the block; it is AX_VIN_ReleaseYuvFrame() that ends the hold.
    EXPECT_EQ(count(ax_sim::BlockState::held), 1);
    EXPECT_EQ(AX_VIN_ReleaseYuvFrame(0, 0, &image), 0);
    EXPECT_EQ(count(ax_sim::BlockState::held), 0);
}

TEST_F(Frames, RebuildForANewResolutionDeliversItsFramesFromTheSamePool) {
    ASSERT_TRUE(ax_sim::produce_frame());
    ASSERT_EQ(ax_sim::tear_down_pipeline(false), 0);
    AX_VIDEO_FRAME_T frame{};
    EXPECT_EQ(AX_IVPS_GetChnFrame(0, 0, &frame, 5), AX_DEF_ERR(AX_ID_IVPS, AX_ERR_UNEXIST));
    // The frame produced above was never fetched, yet the teardown returned its block to the pool.
    EXPECT_EQ(count(ax_sim::BlockState::free), static_cast<int>(ax_sim::blocks().size()));

    // The false in the last field goes with tear_down_pipeline(false): the pools of the first
    // bring-up are still there and are used again.
    ASSERT_EQ(ax_sim::bring_up_pipeline({1280, 720, 60, false}), 0);
    ASSERT_TRUE(ax_sim::produce_frame());
    ASSERT_EQ(AX_IVPS_GetChnFrame(0, 0, &frame, 5), 0);
    auto copy = copy_and_release(frame);
    auto info = ax_sim::decode_rgb565(copy.data(), copy.size(), 320, 172, 320);
    ASSERT_TRUE(info);
    // 1280 and 60 can only come from the rebuilt pipeline, as a leftover frame would carry 3840
    // and 30.
    EXPECT_EQ(info->width, 1280u);
    EXPECT_EQ(info->fps, 60u);
}

using FrameThreads = SimulatorTest;

TEST_F(FrameThreads, AFrameGetAndAnotherCallOfTheProcessNeverBlockEachOther) {
    using namespace std::chrono_literals;
    ASSERT_EQ(AX_SYS_Init(), 0);  // no channel is enabled: every get answers at once
    // Starts a thread that makes 20000 calls with a frame record of its own, so the two threads
    // share nothing but the library. The results of the calls are ignored; what counts is that
    // both loops finish.
    auto loop = [](auto call) {
        return std::async(std::launch::async, [call] {
            AX_VIDEO_FRAME_T frame{};
            for (int i = 0; i < 20000; ++i) call(frame);
        });
    };
    auto getter = loop([](AX_VIDEO_FRAME_T& frame) { AX_IVPS_GetChnFrame(0, 0, &frame, 0); });
    auto releaser = loop([](AX_VIDEO_FRAME_T& frame) { AX_IVPS_ReleaseChnFrame(0, 0, &frame); });
    if (getter.wait_for(20s) != std::future_status::ready ||
        releaser.wait_for(20s) != std::future_status::ready) {
        // The destructor of a future from std::async waits for its thread, so leaving the test
        // normally would hang here. _Exit ends the process without running destructors.
        std::fputs("a frame get and a release blocked each other\n", stderr);
        std::_Exit(1);
    }
}

}  // namespace
