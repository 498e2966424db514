/*
 * Drives the capture pipeline object on a simulated SDK and judges it by what it leaves behind:
 * the journal of SDK calls with their records, the log lines, the recorded waits and files below
 * the sandbox root. A typical case builds a fixture, brings stages up, clears the journal, arms a
 * fault and compares the names of the calls that follow. Stages come up as system, pools, VIN,
 * IVPS and link, and go down as link, IVPS and VIN, so cases that release VIN by hand unlink and
 * release IVPS first. Journal and faults belong to the simulator, not to a fixture, and carry over
 * between loop rounds until cleared.
 */
#include <gtest/gtest.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "ax_isp_api.h"
#include "ax_ivps_api.h"
#include "ax_mipi_rx_api.h"
#include "ax_sim/control.h"
#include "ax_sys_api.h"
#include "ax_vin_api.h"
#include "axera_fixture.h"
#include "test_support/sandbox.h"

namespace {

using namespace std::chrono_literals;
namespace fs = std::filesystem;

// The journal up to the first MIPI call. AX_POOL_Exit stands before the plan is set because the
// pool manager is reset first; when that reset fails, pool_init answers false and the reboot guard
// decides what follows.
const std::vector<std::string> system_and_pools = {"AX_SYS_Init",  "AX_POOL_Exit",       "AX_POOL_SetConfig",
                                                   "AX_POOL_Init", "AX_POOL_CreatePool", "AX_VIN_Init"};
// The receiver is started before the VIN device exists, and streaming is switched on last. The
// sensor module is loaded between AX_VIN_SetPipeAttr and AX_ISP_RegisterSensor; loading it leaves
// no entry in the journal.
const std::vector<std::string> vin_bring_up = {
    "AX_MIPI_RX_Init",        "AX_MIPI_RX_SetLaneCombo", "AX_MIPI_RX_SetAttr", "AX_MIPI_RX_Reset",
    "AX_MIPI_RX_Start",       "AX_VIN_CreateDev",        "AX_VIN_SetDevAttr",  "AX_VIN_SetDevBindPipe",
    "AX_VIN_SetDevBindMipi",  "AX_VIN_CreatePipe",       "AX_VIN_SetPipeAttr", "AX_ISP_RegisterSensor",
    "AX_ISP_SetSnsAttr",      "AX_ISP_Create",           "AX_ISP_Open",        "AX_VIN_SetChnAttr",
    "AX_VIN_SetChnFrameMode", "AX_VIN_EnableChn",        "AX_VIN_StartPipe",   "AX_ISP_Start",
    "AX_VIN_EnableDev",       "AX_ISP_StreamOn"};
// The group is started before the link is made, so the receiving end already runs when VIN frames
// are routed to it. AX_SYS_Link comes from link(), the seven calls before it from ivps_init().
const std::vector<std::string> ivps_bring_up = {
    "AX_IVPS_Init",           "AX_IVPS_CreateGrp", "AX_IVPS_SetPipelineAttr", "AX_IVPS_SetGrpPoolAttr",
    "AX_IVPS_SetChnPoolAttr", "AX_IVPS_EnableChn", "AX_IVPS_StartGrp",        "AX_SYS_Link"};
// The eighteen calls of unlink, ivps_deinit and vin_deinit, in that order, so the consumer goes
// before the producer that feeds it. The names must match the SDK's spelling, AX_IVPS_DestoryGrp
// included, because the journal is compared as text.
const std::vector<std::string> tear_down = {
    "AX_SYS_UnLink",      "AX_IVPS_StopGrp",         "AX_IVPS_DisableChn", "AX_IVPS_DisableChn",
    "AX_IVPS_DestoryGrp", "AX_IVPS_Deinit",          "AX_ISP_StreamOff",   "AX_VIN_DisableDev",
    "AX_ISP_Stop",        "AX_VIN_StopPipe",         "AX_VIN_DisableChn",  "AX_ISP_Close",
    "AX_ISP_Destroy",     "AX_ISP_UnRegisterSensor", "AX_VIN_DestroyPipe", "AX_VIN_DestroyDev",
    "AX_MIPI_RX_Stop",    "AX_MIPI_RX_DeInit"};
// These follow when the object is destroyed, not in tear_down: system and pools outlive the
// stages, which is what lets VIN and IVPS be rebuilt on the pools made at start.
const std::vector<std::string> release_at_exit = {"AX_VIN_Deinit", "AX_POOL_Exit", "AX_SYS_Deinit"};

// An SDK-style failure code, negative as int32.
constexpr int32_t fault = AX_DEF_ERR(AX_ID_VIN, 0x42);
// The same code as the log has to print it, as unsigned hexadecimal and not as a negative number.
// The 0x11 in it is the VIN module's number, 17, and 0x42 is the error chosen above.
constexpr const char* fault_text = "ret=0x80110042";

// Flattens the stage lists into one, keeping their order, so that a whole run can be compared with
// the journal in a single check.
std::vector<std::string> joined(std::initializer_list<std::vector<std::string>> parts) {
    std::vector<std::string> all;
    for (const auto& part : parts) all.insert(all.end(), part.begin(), part.end());
    return all;
}

// The record the nth journalled call of that name was given, as T.
template <class T>
std::optional<T> record_of(const std::string& name, int nth = 0) {
    for (const auto& call : ax_sim::journal()) {
        // The name is tested first, so only matching calls lower nth. With nth = 1 the first match
        // is passed over, as 1 > 0, and the second is taken, as 0 > 0 is false.
        if (call.name != name || nth-- > 0) continue;
        // A size that differs from T means the wrong type was asked for or the call left no such
        // record. Giving up here keeps the copy below within the recorded bytes.
        if (call.record.size() != sizeof(T)) return std::nullopt;
        T value;
        std::memcpy(&value, call.record.data(), sizeof(T));
        return value;
    }
    return std::nullopt;
}

std::optional<ax_sim::Call> call_of(const std::string& name, int nth = 0) {
    for (const auto& call : ax_sim::journal()) {
        // Compares before it decrements, so nth = 0 takes the first match and nth = 1 the second,
        // the same counting as in record_of.
        if (call.name == name && nth-- == 0) return call;
    }
    return std::nullopt;
}

bool contains(const std::string& text, const std::string& part) {
    return text.find(part) != std::string::npos;
}

int occurrences(const std::string& text, const std::string& part) {
    int n = 0;
    // The search resumes behind the last match, so overlapping matches count once. The part must
    // not be empty, or the position would never advance.
    for (auto at = text.find(part); at != std::string::npos; at = text.find(part, at + part.size())) ++n;
    return n;
}

// Runs the pipeline for a 1280 x 720 input at 60 fps and a 3840 x 2160 input at 30 fps. The call
// order must be the same for both; the size, and in one place the frame rate, is what reaches the
// records.
TEST(AxeraUtil, BuildsAndReleasesThePipelineInOrderForEachInput) {
    struct Input {
        int32_t width;
        int32_t height;
        int32_t fps;
    };
    for (const Input input : {Input{1280, 720, 60}, Input{3840, 2160, 30}}) {
        SCOPED_TRACE(input.width);
        // Cleared before the fixture is built, so the journal compared below starts at AX_SYS_Init
        // and holds nothing of the previous round.
        ax_sim::clear_journal();
        AxeraFixture fixture(input.width, input.height, input.fps);
        ASSERT_TRUE(fixture.bring_up()) << fixture.log().text();
        EXPECT_EQ(ax_sim::journal_names(), joined({system_and_pools, vin_bring_up, ivps_bring_up}));

        const auto w = static_cast<uint32_t>(input.width);
        const auto h = static_cast<uint32_t>(input.height);
        auto dev = record_of<AX_VIN_DEV_ATTR_T>("AX_VIN_CreateDev");
        ASSERT_TRUE(dev);
        EXPECT_EQ(dev->bImgDataEnable, AX_TRUE);
        EXPECT_EQ(dev->eSnsMode, 5u);
        EXPECT_EQ(dev->eBayerPattern, 3u);
        EXPECT_EQ(dev->ePixelFmt, 132u);
        for (const auto& region : dev->tDevImgRgn) {
            EXPECT_EQ(region.nWidth, w);
            EXPECT_EQ(region.nHeight, h);
        }
        // Stays 1.0 for the 60 and the 30 fps input alike: the device record does not carry the
        // input's rate.
        EXPECT_EQ(dev->tFrameRateCtrl.fSrcFrameRate, 1.0F);
        EXPECT_EQ(dev->szImgDt[0], 0x1E);
        auto pipe = record_of<AX_VIN_PIPE_ATTR_T>("AX_VIN_SetPipeAttr");
        ASSERT_TRUE(pipe);
        EXPECT_EQ(pipe->ePipeWorkMode, 12u);
        EXPECT_EQ(pipe->nWidth, w);
        EXPECT_EQ(pipe->nHeight, h);
        EXPECT_EQ(pipe->nWidthStride, w);
        auto sensor = record_of<AX_SNS_ATTR_T>("AX_ISP_SetSnsAttr");
        ASSERT_TRUE(sensor);
        EXPECT_EQ(sensor->nWidth, w);
        // The sensor is described as 60 fps for the 30 fps input too. The rate of the input shows
        // up in the IVPS filter, checked further down.
        EXPECT_EQ(sensor->fFrameRate, 60.0F);
        EXPECT_EQ(sensor->eRawType, 16u);
        auto chn = record_of<AX_VIN_CHN_ATTR_T>("AX_VIN_SetChnAttr");
        ASSERT_TRUE(chn);
        EXPECT_EQ(chn->nWidthStride, w);
        EXPECT_EQ(chn->eImgFormat, 3u);
        EXPECT_EQ(chn->nDepth, 1u);
        auto mipi = record_of<AX_MIPI_RX_ATTR_T>("AX_MIPI_RX_SetAttr");
        ASSERT_TRUE(mipi);
        EXPECT_EQ(mipi->eLaneNum, 4u);
        EXPECT_EQ(mipi->nDataRate, 600u);
        // Data and clock lanes share one numbering: 0, 1, 3 and 4 carry data, 2 and 5 are clocks,
        // so no number may appear in both maps.
        EXPECT_EQ(std::vector<int>(mipi->nDataLaneMap, mipi->nDataLaneMap + 4),
                  (std::vector<int>{0, 1, 3, 4}));
        EXPECT_EQ(std::vector<int>(mipi->nClkLane, mipi->nClkLane + 2), (std::vector<int>{2, 5}));
        auto pipeline = record_of<AX_IVPS_PIPELINE_ATTR_T>("AX_IVPS_SetPipelineAttr");
        ASSERT_TRUE(pipeline);
        // The place where the input's rate must arrive: 60 in the first round, 30 in the second.
        EXPECT_EQ(pipeline->tFilter.fDstFrameRate, static_cast<float>(input.fps));
        auto link = call_of("AX_SYS_Link");
        ASSERT_TRUE(link);
        // Source first, then destination: 17 is the VIN module, the 0x11 of fault_text, and 13 is
        // IVPS. The zeros after each pick the first unit on either side.
        EXPECT_EQ(link->args, (std::vector<int64_t>{17, 0, 0, 13, 0, 0}));

        // Whatever the input, lumeno reads 320 x 172 RGB565 frames from group 0, channel 0.
        AX_VIDEO_FRAME_T frame{};
        ASSERT_EQ(AX_IVPS_GetChnFrame(0, 0, &frame, 2000), 0);
        EXPECT_EQ(frame.u32Width, 320u);
        EXPECT_EQ(frame.u32Height, 172u);
        EXPECT_EQ(frame.enImgFormat, static_cast<uint32_t>(AX_FORMAT_RGB565));
        EXPECT_EQ(frame.u32PicStride[0], 320u);
        // RGB565 takes two bytes a pixel: 320 x 172 x 2 = 110080. The stride above is 320, counted
        // in pixels and not in bytes.
        EXPECT_EQ(frame.u32FrameSize, 110080u);
        // The frame has to go back before the teardown, since a block still held keeps the pool
        // manager busy and AX_POOL_Exit would fail at exit.
        ASSERT_EQ(AX_IVPS_ReleaseChnFrame(0, 0, &frame), 0);

        ax_sim::clear_journal();
        ASSERT_TRUE(fixture.tear_down()) << fixture.log().text();
        // destroy() runs the stage releases once more before it drops the object. The exact
        // comparison below proves that a second release of stages already down makes no SDK call.
        fixture.destroy();
        EXPECT_EQ(ax_sim::journal_names(), joined({tear_down, release_at_exit}));
        // The arguments are group and channel: channel 1 is disabled before channel 0. The names
        // alone could not show that order.
        EXPECT_EQ(call_of("AX_IVPS_DisableChn", 0)->args, (std::vector<int64_t>{0, 1}));
        EXPECT_EQ(call_of("AX_IVPS_DisableChn", 1)->args, (std::vector<int64_t>{0, 0}));
    }
}

// Width is rounded up to a multiple of 32, height to a multiple of 8, and a pixel takes two bytes.
// 1921 x 1081 becomes 1952 x 1088, and times 2 that is 4247552; 3840 x 2400 and 32 x 8 are aligned
// already and give 18432000 and 512.
TEST(AxeraUtil, CommonPoolBlocksFollowTheAlignedSizeAndTheOutputPoolIsFixed) {
    struct Case {
        int32_t width;
        int32_t height;
        uint64_t block;
    } cases[] = {{3840, 2400, 18432000}, {1921, 1081, 4247552}, {32, 8, 512}};
    for (const auto& c : cases) {
        ax_sim::clear_journal();
        AxeraFixture fixture;
        ASSERT_TRUE(fixture.util().sys_init());
        ASSERT_TRUE(fixture.util().pool_init(c.width, c.height)) << fixture.log().text();
        auto plan = record_of<AX_POOL_FLOORPLAN_T>("AX_POOL_SetConfig");
        ASSERT_TRUE(plan);
        EXPECT_EQ(plan->CommPool[0].MetaSize, 4096u);
        EXPECT_EQ(plan->CommPool[0].BlkSize, c.block) << c.width;
        EXPECT_EQ(plan->CommPool[0].BlkCnt, 6u);
        EXPECT_STREQ(plan->CommPool[0].PartitionName, "anonymous");
        EXPECT_STREQ(plan->CommPool[0].PoolName, "");
        // The plan has room for more pools than are used. Their block counts must be zero, so a
        // record that was not cleared before it was filled would show here.
        for (size_t i = 1; i < std::size(plan->CommPool); ++i) EXPECT_EQ(plan->CommPool[i].BlkCnt, 0u);
        auto ivps = record_of<AX_POOL_CONFIG_T>("AX_POOL_CreatePool");
        ASSERT_TRUE(ivps);
        EXPECT_EQ(ivps->MetaSize, 4096u);
        // The same for the three sizes, as the output frame does not depend on the input. 110592
        // is 27 x 4096, the first multiple of 4096 that holds a frame of 110080 bytes.
        EXPECT_EQ(ivps->BlkSize, 110592u);
        EXPECT_EQ(ivps->BlkCnt, 4u);
        EXPECT_STREQ(ivps->PartitionName, "anonymous");
        EXPECT_STREQ(ivps->PoolName, "ivps_pool");
        EXPECT_TRUE(fixture.log().has("debug", "Create common pool success! Pool[0] BlkSize:" +
                                                   std::to_string(c.block) + ", BlkCnt:6"));
    }
}

// A failed AX_POOL_Exit leads to a reboot, and a marker file that survives the reboot stops a
// second one. The marker has to exist before the reboot: where it cannot be made, no reboot
// follows, as nothing would end the loop. A reset that works removes the marker, so a later
// failure may reboot again.
TEST(AxeraUtil, APoolManagerThatCannotBeResetRebootsOnlyOnceAndOnlyWithItsMarker) {
    const fs::path marker = test_support::in_root("/var/lib/kvm/have_reboot");
    enum class Setup { no_marker, with_marker, unwritable };
    struct Case {
        const char* what;
        Setup setup;
        bool exit_fails;
        bool answer;
        bool rebooted;
        bool marker_after;
        const char* level;
        const char* text;
    } cases[] = {
        {"no marker", Setup::no_marker, true, false, true, true, "warning",
         "Rebooting system due to AX_POOL_Exit failure..."},
        {"marker present", Setup::with_marker, true, false, false, true, "error",
         "Already rebooted once, not rebooting again"},
        {"reset works", Setup::with_marker, false, true, false, false, nullptr, nullptr},
        {"marker cannot be made", Setup::unwritable, true, false, false, false, "error", "Cannot create "},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Takes away the marker, or the file put in the place of its directory, that the previous
        // case left; the cases depend on what lies here.
        fs::remove_all(test_support::in_root("/var/lib"));
        if (c.setup == Setup::with_marker) test_support::write_file(marker, "");
        // A file where the marker's directory belongs: nothing can be made below it, even as root.
        if (c.setup == Setup::unwritable) test_support::write_file(test_support::in_root("/var/lib/kvm"), "");
        // The record of fake reboots grows over the loop, so a case is judged by the difference
        // and not by the total.
        const size_t reboots_before = test_support::fake_calls("reboot").size();
        if (c.exit_fails) ax_sim::inject_fault("AX_POOL_Exit", AX_DEF_ERR(AX_ID_POOL, AX_ERR_BUSY));

        AxeraFixture fixture;
        ASSERT_TRUE(fixture.util().sys_init());
        EXPECT_EQ(fixture.util().pool_init(3840, 2400), c.answer);
        // Cleared before the fixture goes out of scope, because its destruction may call
        // AX_POOL_Exit again.
        ax_sim::clear_faults();
        EXPECT_EQ(fs::is_regular_file(marker), c.marker_after);
        EXPECT_EQ(test_support::fake_calls("reboot").size() - reboots_before, c.rebooted ? 1u : 0u);
        using Waits = std::vector<std::chrono::milliseconds>;
        // The fixture records the waits instead of sleeping, so the six seconds cost no time. Both
        // waits belong to the reboot path; the other cases must not wait at all.
        EXPECT_EQ(fixture.sleeps(), c.rebooted ? (Waits{1000ms, 5000ms}) : Waits{});
        if (c.exit_fails) {
            // 0x80030000 carries the pool module's number, 3, and the low digits are the busy
            // error, 0x0A.
            EXPECT_TRUE(fixture.log().has("error", "AX_POOL_Exit failed, ret=0x8003000A"));
        }
        if (c.text != nullptr) {
            EXPECT_TRUE(fixture.log().has(c.level, c.text)) << fixture.log().text();
        }
    }
}

// Fails one call per round and looks for its log text followed by the code. The texts are compared
// as they are logged, and some do not follow the call's name: AX_VIN_SetPipeAttr is reported as
// AX_VI_SetPipeAttr, AX_VIN_Deinit as AX_VIN_DeInit. AX_POOL calls log in other forms and have
// cases of their own below.
TEST(AxeraUtil, EveryFailedCallIsLoggedWithItsOwnTextAndUnsignedCode) {
    struct Case {
        const char* call;
        const char* text;
    } cases[] = {
        {"AX_SYS_Init", "AX_SYS_Init failed"},
        {"AX_VIN_Init", "AX_VIN_Init failed"},
        {"AX_MIPI_RX_Init", "AX_MIPI_RX_Init failed"},
        {"AX_MIPI_RX_SetAttr", "AX_MIPI_RX_SetAttr failed"},
        {"AX_MIPI_RX_Reset", "AX_MIPI_RX_Reset"},
        {"AX_MIPI_RX_Start", "AX_MIPI_RX_Start failed"},
        {"AX_VIN_CreateDev", "AX_VIN_CreateDev failed"},
        {"AX_VIN_SetDevAttr", "AX_VIN_SetDevAttr failed"},
        {"AX_VIN_SetDevBindPipe", "AX_VIN_SetDevBindPipe failed"},
        {"AX_VIN_SetDevBindMipi", "AX_VIN_SetDevBindMipi failed"},
        {"AX_VIN_CreatePipe", "AX_VIN_CreatePipe failed"},
        {"AX_VIN_SetPipeAttr", "AX_VI_SetPipeAttr failed"},
        {"AX_ISP_RegisterSensor", "AX_ISP Register Sensor Failed"},
        {"AX_ISP_SetSnsAttr", "AX_ISP_SetSnsAttr failed"},
        {"AX_ISP_Create", "AX_ISP_Create failed"},
        {"AX_ISP_Open", "AX_ISP_Open failed"},
        {"AX_VIN_SetChnAttr", "AX_VIN_SetChnAttr failed"},
        {"AX_VIN_SetChnFrameMode", "AX_VIN_SetChnFrameMode failed"},
        {"AX_VIN_EnableChn", "AX_VIN_EnableChn failed"},
        {"AX_VIN_StartPipe", "AX_VIN_StartPipe failed"},
        {"AX_ISP_Start", "AX_ISP_Start failed"},
        {"AX_VIN_EnableDev", "AX_VIN_EnableDev failed"},
        {"AX_ISP_StreamOn", "AX_ISP_StreamOn failed"},
        {"AX_IVPS_Init", "AX_IVPS_Init failed"},
        {"AX_IVPS_CreateGrp", "AX_IVPS_CreateGrp failed"},
        {"AX_IVPS_SetPipelineAttr", "AX_IVPS_SetPipelineAttr failed"},
        {"AX_IVPS_SetGrpPoolAttr", "AX_IVPS_SetGrpPoolAttr failed"},
        {"AX_IVPS_SetChnPoolAttr", "AX_IVPS_SetChnPoolAttr failed for channel 0"},
        {"AX_IVPS_EnableChn", "AX_IVPS_EnableChn failed"},
        {"AX_IVPS_StartGrp", "AX_IVPS_StartGrp failed"},
        {"AX_SYS_Link", "AX_SYS_Link failed (VIN->IVPS)"},
        {"AX_SYS_UnLink", "AX_SYS_UnLink failed (VIN->IVPS)"},
        {"AX_IVPS_StopGrp", "AX_IVPS_StopGrp failed"},
        {"AX_IVPS_DisableChn", "AX_IVPS_DisableChn failed"},
        {"AX_IVPS_DestoryGrp", "AX_IVPS_DestoryGrp failed"},
        {"AX_IVPS_Deinit", "AX_IVPS_Deinit failed"},
        {"AX_ISP_StreamOff", "AX_ISP_StreamOff failed"},
        {"AX_VIN_DisableDev", "AX_VIN_DisableDev failed"},
        {"AX_ISP_Stop", "AX_ISP_Stop failed"},
        {"AX_VIN_StopPipe", "AX_VIN_StopPipe failed"},
        {"AX_VIN_DisableChn", "AX_VIN_DisableChn failed"},
        {"AX_ISP_Close", "AX_ISP_Close failed"},
        {"AX_ISP_Destroy", "AX_ISP_Destroy failed"},
        {"AX_ISP_UnRegisterSensor", "AX_ISP_UnRegisterSensor failed"},
        {"AX_VIN_DestroyPipe", "AX_VIN_DestroyPipe failed"},
        {"AX_VIN_DestroyDev", "AX_VIN_DestroyDev failed"},
        {"AX_MIPI_RX_Stop", "AX_MIPI_RX_Stop failed"},
        {"AX_MIPI_RX_DeInit", "AX_MIPI_RX_DeInit failed"},
        {"AX_VIN_Deinit", "AX_VIN_DeInit failed"},
        {"AX_SYS_Deinit", "AX_SYS_Deinit failed"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.call);
        std::shared_ptr<LineSink> sink;
        {
            AxeraFixture fixture;
            ax_sim::inject_fault(c.call, fault);
            // A fault in the bring-up ends it here and leaves the release to destroy(). A fault in
            // a release call needs the pipeline fully up, and one in AX_VIN_Deinit or
            // AX_SYS_Deinit is met only in destroy().
            if (fixture.bring_up()) fixture.tear_down();
            fixture.destroy();
            // The sink is shared, so the lines written while the object was destroyed can still be
            // read after the fixture has gone.
            sink = fixture.sink();
        }
        ax_sim::clear_faults();
        EXPECT_TRUE(sink->has("error", std::string(c.text) + ", " + fault_text)) << sink->text();
    }
}

TEST(AxeraUtil, AFailedPoolInitIsLoggedInItsOwnForm) {
    AxeraFixture fixture;
    ASSERT_TRUE(fixture.util().sys_init());
    ax_sim::inject_fault("AX_POOL_Init", fault);
    EXPECT_FALSE(fixture.util().pool_init(3840, 2400));
    // This message has an exclamation mark where the others have a comma, so it does not fit the
    // pattern of the table above.
    EXPECT_TRUE(fixture.log().has("error", std::string("AX_POOL_Init fail! ") + fault_text));
}

// AX_POOL_CreatePool answers with a pool id and not with an error code. The injected code is
// therefore not what gets logged: the log shows the id of -1 as unsigned.
TEST(AxeraUtil, APoolIdOfMinusOneIsReportedAsFFFFFFFF) {
    AxeraFixture fixture;
    ASSERT_TRUE(fixture.util().sys_init());
    ax_sim::inject_fault("AX_POOL_CreatePool", AX_DEF_ERR(AX_ID_POOL, AX_ERR_NOMEM));
    EXPECT_FALSE(fixture.util().pool_init(3840, 2400));
    EXPECT_TRUE(fixture.log().has("error", "AX_POOL_CreatePool failed for IVPS pool, ret=0xFFFFFFFF"));
    // pool_init gives up at this call; it makes no further SDK call to undo the common pool.
    EXPECT_EQ(ax_sim::journal_names().back(), "AX_POOL_CreatePool");
}

// A refused plan still makes pool_init fail, but its line is logged at info and gives the plan
// instead of the code. 18432000 is 3840 x 2400 x 2.
TEST(AxeraUtil, ACommonPoolPlanThatIsRefusedIsLoggedAtInfo) {
    AxeraFixture fixture;
    ASSERT_TRUE(fixture.util().sys_init());
    ax_sim::inject_fault("AX_POOL_SetConfig", fault);
    EXPECT_FALSE(fixture.util().pool_init(3840, 2400));
    EXPECT_TRUE(fixture.log().has("info", "Create common pool err! Pool[0] BlkSize:18432000, BlkCnt:6"));
    // The pool manager must not be initialised on a plan that was refused, so AX_POOL_Init may not
    // follow.
    EXPECT_EQ(ax_sim::journal_names().back(), "AX_POOL_SetConfig");
}

TEST(AxeraUtil, VinTeardownStopsAtTheFirstFailure) {
    {
        SCOPED_TRACE("a call fails in the middle");
        AxeraFixture fixture;
        ASSERT_TRUE(fixture.bring_up());
        ASSERT_TRUE(fixture.util().unlink() && fixture.util().ivps_deinit());
        ax_sim::clear_journal();
        ax_sim::inject_fault("AX_VIN_StopPipe", fault);
        EXPECT_FALSE(fixture.util().vin_deinit());
        EXPECT_EQ(ax_sim::journal_names(), (std::vector<std::string>{"AX_ISP_StreamOff", "AX_VIN_DisableDev",
                                                                     "AX_ISP_Stop", "AX_VIN_StopPipe"}));
        // The sensor is not yet unregistered at this point, so the module that holds its object
        // has to stay loaded.
        EXPECT_FALSE(contains(fixture.log().text(), "dlclose"));
        ax_sim::clear_faults();
    }
    {
        SCOPED_TRACE("the next teardown goes on after the failed call, without trying it again");
        AxeraFixture fixture;
        ASSERT_TRUE(fixture.bring_up());
        ASSERT_TRUE(fixture.util().unlink() && fixture.util().ivps_deinit());
        // The fault is made permanent so that a second try of the call would fail as well. The
        // next teardown can then succeed only by passing over it.
        ax_sim::inject_fault_always("AX_VIN_StopPipe", fault);
        EXPECT_FALSE(fixture.util().vin_deinit());
        ax_sim::clear_journal();
        // Picks up behind AX_VIN_StopPipe: progress is kept over the failure, and a caller that
        // repeats vin_deinit until it answers true gets to the end.
        EXPECT_TRUE(fixture.util().vin_deinit());
        EXPECT_EQ(ax_sim::journal_names(),
                  (std::vector<std::string>{"AX_VIN_DisableChn", "AX_ISP_Close", "AX_ISP_Destroy",
                                            "AX_ISP_UnRegisterSensor", "AX_VIN_DestroyPipe",
                                            "AX_VIN_DestroyDev", "AX_MIPI_RX_Stop", "AX_MIPI_RX_DeInit"}));
        EXPECT_EQ(occurrences(fixture.log().text(), "AX_VIN_StopPipe failed"), 1);
        ax_sim::clear_faults();
    }
}

// A failed receiver release does not hold up the VIN teardown and is not repeated. It also must
// not leave a mark behind: the receiver of the next bring-up has to be released in full again.
TEST(AxeraUtil, AFailedMipiReleaseIsTriedOnceAndTheNextBringUpIsReleasedCleanly) {
    for (const char* fails : {"AX_MIPI_RX_Stop", "AX_MIPI_RX_DeInit"}) {
        SCOPED_TRACE(fails);
        AxeraFixture fixture;
        ASSERT_TRUE(fixture.bring_up());
        ASSERT_TRUE(fixture.util().unlink() && fixture.util().ivps_deinit());
        ax_sim::inject_fault_always(fails, fault);
        EXPECT_TRUE(fixture.util().vin_deinit());
        ax_sim::clear_journal();
        EXPECT_TRUE(fixture.util().vin_deinit());
        // Though one of its calls failed, the receiver counts as released, so the second teardown
        // finds nothing to do.
        EXPECT_EQ(ax_sim::journal_names(), std::vector<std::string>{});
        // The permanent fault has to go before the next cycle, or that teardown would fail as well
        // and the counts of one below would not hold.
        ax_sim::clear_faults();

        ASSERT_TRUE(fixture.util().vin_init()) << fixture.log().text();
        ax_sim::clear_journal();
        EXPECT_TRUE(fixture.util().vin_deinit());
        const std::vector<std::string> names = ax_sim::journal_names();
        // Proves that the new bring-up made the receiver count as up again. Had the state of the
        // failed release been kept, these calls would be missing.
        EXPECT_EQ(std::count(names.begin(), names.end(), "AX_MIPI_RX_Stop"), 1);
        EXPECT_EQ(std::count(names.begin(), names.end(), "AX_MIPI_RX_DeInit"), 1);
        EXPECT_EQ(occurrences(fixture.log().text(), std::string(fails) + " failed"), 1)
            << fixture.log().text();
        EXPECT_EQ(occurrences(fixture.log().text(), "MIPI deinit failed"), 1) << fixture.log().text();
    }
}

// The released list is the teardown cut down to the steps that had succeeded. When
// AX_MIPI_RX_SetAttr fails, the receiver is initialised but not started, so only AX_MIPI_RX_DeInit
// follows; when AX_ISP_Open fails, AX_ISP_Close is left out and AX_ISP_Destroy comes first.
TEST(AxeraUtil, ATeardownAfterAFailedBringUpReleasesOnlyWhatIsUp) {
    struct Case {
        const char* fails;
        std::vector<std::string> released;
    } cases[] = {
        {"AX_MIPI_RX_SetAttr", {"AX_MIPI_RX_DeInit"}},
        {"AX_VIN_CreateDev", {"AX_MIPI_RX_Stop", "AX_MIPI_RX_DeInit"}},
        {"AX_VIN_CreatePipe", {"AX_VIN_DestroyDev", "AX_MIPI_RX_Stop", "AX_MIPI_RX_DeInit"}},
        {"AX_ISP_Open",
         {"AX_ISP_Destroy", "AX_ISP_UnRegisterSensor", "AX_VIN_DestroyPipe", "AX_VIN_DestroyDev",
          "AX_MIPI_RX_Stop", "AX_MIPI_RX_DeInit"}},
        {"AX_IVPS_CreateGrp", {"AX_IVPS_Deinit"}},
        {"AX_IVPS_StartGrp",
         {"AX_IVPS_DisableChn", "AX_IVPS_DisableChn", "AX_IVPS_DestoryGrp", "AX_IVPS_Deinit"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.fails);
        AxeraFixture fixture;
        ASSERT_TRUE(fixture.util().sys_init() && fixture.util().pool_init(3840, 2400));
        // The failing call's name tells which stage is under test. For an IVPS case VIN is brought
        // up first and without a fault, as in the normal order.
        const bool vin_part = std::string(c.fails).find("IVPS") == std::string::npos;
        if (!vin_part) {
            ASSERT_TRUE(fixture.util().vin_init());
        }
        ax_sim::inject_fault(c.fails, fault);
        ASSERT_FALSE(vin_part ? fixture.util().vin_init() : fixture.util().ivps_init());
        ax_sim::clear_journal();
        EXPECT_TRUE(vin_part ? fixture.util().vin_deinit() : fixture.util().ivps_deinit());
        EXPECT_EQ(ax_sim::journal_names(), c.released);
        // Nothing is left, and the stage comes up again.
        ax_sim::clear_journal();
        // In an IVPS case VIN is still up and is released here, which is why an empty journal is
        // expected for the VIN cases only.
        EXPECT_TRUE(fixture.tear_down());
        if (vin_part) {
            EXPECT_EQ(ax_sim::journal_names(), std::vector<std::string>{});
        }
        // System and pools have stayed up the whole time, so the three later stages are enough for
        // a complete pipeline.
        EXPECT_TRUE(fixture.util().vin_init() && fixture.util().ivps_init() && fixture.util().link())
            << fixture.log().text();
        EXPECT_TRUE(fixture.tear_down());
        ax_sim::clear_faults();
    }
}

// The one failure that vin_deinit reports in the log but not in its answer. Two lines are
// expected, one for the call and one for the receiver's release as a whole.
TEST(AxeraUtil, AFailedMipiReleaseIsLoggedButTheVinTeardownSucceeds) {
    AxeraFixture fixture;
    ASSERT_TRUE(fixture.bring_up());
    ASSERT_TRUE(fixture.util().unlink() && fixture.util().ivps_deinit());
    ax_sim::inject_fault("AX_MIPI_RX_Stop", fault);
    EXPECT_TRUE(fixture.util().vin_deinit());
    EXPECT_TRUE(fixture.log().has("error", "AX_MIPI_RX_Stop failed, ret=0x80110042"));
    EXPECT_TRUE(fixture.log().has("error", "MIPI deinit failed"));
}

// Channel 1 is disabled first, so the single fault hits it. Channel 0, the group and IVPS itself
// must then be left alone.
TEST(AxeraUtil, IvpsTeardownStopsWhenTheSecondChannelCannotBeDisabled) {
    AxeraFixture fixture;
    ASSERT_TRUE(fixture.bring_up());
    ASSERT_TRUE(fixture.util().unlink());
    ax_sim::clear_journal();
    ax_sim::inject_fault("AX_IVPS_DisableChn", fault);
    EXPECT_FALSE(fixture.util().ivps_deinit());
    EXPECT_EQ(ax_sim::journal_names(), (std::vector<std::string>{"AX_IVPS_StopGrp", "AX_IVPS_DisableChn"}));
    EXPECT_EQ(call_of("AX_IVPS_DisableChn")->args, (std::vector<int64_t>{0, 1}));
}

// The output pool is created once, in pool_init, and has to survive a rebuild of the group. The
// journal is not cleared between the two builds, so index 0 is the first group's record and index
// 1 the rebuilt one's.
TEST(AxeraUtil, ARebuiltGroupTakesThePoolCreatedAtStart) {
    AxeraFixture fixture;
    ASSERT_TRUE(fixture.bring_up());
    ASSERT_TRUE(fixture.util().unlink() && fixture.util().ivps_deinit());
    ASSERT_TRUE(fixture.util().ivps_init() && fixture.util().link()) << fixture.log().text();
    auto first = record_of<AX_IVPS_POOL_ATTR_T>("AX_IVPS_SetGrpPoolAttr", 0);
    auto second = record_of<AX_IVPS_POOL_ATTR_T>("AX_IVPS_SetGrpPoolAttr", 1);
    ASSERT_TRUE(first && second);
    EXPECT_EQ(first->ePoolSrc, static_cast<uint32_t>(AX_POOL_SOURCE_USER));
    EXPECT_NE(first->PoolId, AX_INVALID_POOLID);
    EXPECT_EQ(second->PoolId, first->PoolId);
    EXPECT_EQ(record_of<AX_IVPS_POOL_ATTR_T>("AX_IVPS_SetChnPoolAttr", 1)->PoolId, first->PoolId);
    // The rebuilt group must be number 0 again, because readers fetch their frames from group 0.
    EXPECT_EQ(call_of("AX_IVPS_CreateGrp", 1)->args.front(), 0);
}

// The sandbox's /dev/mem is a plain file here, and the physical address serves as the offset into
// it. The registers lie 12 bytes apart, from 0x0230000C to 0x02300084.
TEST(AxeraUtil, PinMuxWordsLandInTheMemoryDevice) {
    AxeraFixture fixture;
    ASSERT_TRUE(fixture.bring_up()) << fixture.log().text();
    const std::pair<uint32_t, uint32_t> table[] = {
        {0x0230000C, 0x00020043}, {0x02300018, 0x00040003}, {0x02300024, 0x00000003},
        {0x02300030, 0x00040003}, {0x0230003C, 0x00040003}, {0x02300048, 0x00060003},
        {0x02300054, 0x00060003}, {0x02300060, 0x00060003}, {0x0230006C, 0x00030083},
        {0x02300078, 0x00030083}, {0x02300084, 0x00040003},
    };
    std::ifstream mem(test_support::in_root("/dev/mem"), std::ios::binary);
    ASSERT_TRUE(mem);
    for (const auto& [address, value] : table) {
        // No value in the table is zero, so a read that fails and leaves zero here cannot pass.
        uint32_t word = 0;
        mem.seekg(address);
        mem.read(reinterpret_cast<char*>(&word), sizeof(word));
        EXPECT_EQ(word, value) << std::hex << address;
    }
    // Nothing else of the page is touched.
    uint32_t between = 1;
    // An address between the first two registers. The variable starts at 1 so that a failed read
    // is not taken for an untouched zero.
    mem.seekg(0x02300010);
    mem.read(reinterpret_cast<char*>(&between), sizeof(between));
    EXPECT_EQ(between, 0u);
}

// A directory in the place of the device makes opening it for writing fail, whatever rights the
// test runs with.
TEST(AxeraUtil, AMemoryDeviceThatDoesNotOpenFailsTheMipiBringUp) {
    fs::create_directories(test_support::in_root("/dev/mem"));
    AxeraFixture fixture;
    ASSERT_TRUE(fixture.util().sys_init() && fixture.util().pool_init(3840, 2400));
    EXPECT_FALSE(fixture.util().vin_init());
    EXPECT_TRUE(fixture.log().has("error", "Failed to open /dev/mem, error: ")) << fixture.log().text();
    EXPECT_TRUE(fixture.log().has("error", "Set pinmux failed"));
    // The code is zero because no SDK call failed; only the pin setup did.
    EXPECT_TRUE(fixture.log().has("error", "axera_mipi_init failed, ret=0x0"));
    // The pins are set after the receiver was started, so the failure shows up behind
    // AX_MIPI_RX_Start and before the first VIN device call.
    EXPECT_EQ(ax_sim::journal_names().back(), "AX_MIPI_RX_Start");
}

TEST(AxeraUtil, ASensorModuleThatDoesNotLoadOrLacksItsObjectFailsTheVinBringUp) {
    const fs::path module = test_support::in_root("/opt/lib/libsns_dummy.so");
    struct Case {
        const char* what;
        bool present;
        const char* logged;
    } cases[] = {
        {"missing", false, "ISP dlopen failed: "},
        {"without the object", true, "gSnsdummyObj not found in "},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        AxeraFixture fixture;
        // Has to come after the fixture, whose constructor installs the module when none is there.
        // The old file must also be gone before the copy, since copy_file refuses to overwrite.
        fs::remove(module);
        if (c.present) fs::copy_file(SENSOR_WITHOUT_OBJECT, module);
        ASSERT_TRUE(fixture.util().sys_init() && fixture.util().pool_init(3840, 2400));
        EXPECT_FALSE(fixture.util().vin_init());
        EXPECT_TRUE(fixture.log().has("error", c.logged + module.string())) << fixture.log().text();
        // Both failures come before AX_ISP_RegisterSensor, which needs the object from the module.
        EXPECT_EQ(ax_sim::journal_names().back(), "AX_VIN_SetPipeAttr");
        fixture.destroy();
    }
}

// The fixture's constructor only sets up the logger, so destroying it must not reach the SDK at
// all, not even for the release calls at exit.
TEST(AxeraUtil, NothingIsReleasedWhenTheSystemWasNeverInitialised) {
    AxeraFixture fixture;
    ax_sim::clear_journal();
    fixture.destroy();
    EXPECT_TRUE(ax_sim::journal().empty());
}

// Two full cycles must give two opens and two closes. A missing close would keep the old module
// loaded, and the next dlopen of that path would answer it again.
TEST(AxeraUtil, TheSensorModuleIsOpenedAtEveryBringUpAndClosedAtEveryTeardown) {
    AxeraFixture fixture;
    ASSERT_TRUE(fixture.bring_up());
    ASSERT_TRUE(fixture.tear_down());
    ASSERT_TRUE(fixture.util().vin_init() && fixture.util().ivps_init() && fixture.util().link());
    ASSERT_TRUE(fixture.tear_down());
    const std::string library = test_support::in_root("/opt/lib/libsns_dummy.so").string();
    const std::string log = fixture.log().text();
    size_t opened = 0;
    size_t closed = 0;
    for (size_t at = 0; (at = log.find("dlopen " + library + " success", at)) != std::string::npos; ++at)
        ++opened;
    for (size_t at = 0; (at = log.find("dlclose " + library, at)) != std::string::npos; ++at) ++closed;
    EXPECT_EQ(opened, 2u);
    EXPECT_EQ(closed, 2u);
}

}  // namespace

namespace {

// Here the busy error comes from the simulator's own bookkeeping and is not injected: the first
// pipeline has handed out a frame, and a second object then tries to reset the pool manager under
// it.
TEST(AxeraUtil, AFrameStillHeldKeepsThePoolManagerBusySoTheGuardRebootsOnce) {
    AxeraFixture serving;
    ASSERT_TRUE(serving.bring_up());
    AX_VIDEO_FRAME_T frame{};
    ASSERT_EQ(AX_IVPS_GetChnFrame(0, 0, &frame, 2000), 0);

    AxeraFixture next;
    ASSERT_TRUE(next.util().sys_init());
    EXPECT_FALSE(next.util().pool_init(3840, 2400));
    EXPECT_TRUE(next.log().has("error", "AX_POOL_Exit failed, ret=0x8003000A")) << next.log().text();
    EXPECT_EQ(test_support::fake_calls("reboot").size(), 1u);
    EXPECT_TRUE(fs::exists(test_support::in_root("/var/lib/kvm/have_reboot")));
    // Given back while the serving pipeline still exists, so that both fixtures, destroyed in
    // reverse order, can release the pools.
    ASSERT_EQ(AX_IVPS_ReleaseChnFrame(0, 0, &frame), 0);
}

}  // namespace

namespace {

// The reader gets the bare JSON text, with no length, newline or terminator around it, so these
// bytes are the whole protocol.
TEST(AxeraUtil, ANoticeIsOneCompactJsonTextWithoutFraming) {
    AxeraFixture fixture;
    const nlohmann::json notice = {{"type", "res_change"}, {"width", 3840}, {"height", 2160}, {"fps", 30}};
    EXPECT_FALSE(fixture.util().send_json_message(-1, notice));
    EXPECT_TRUE(fixture.log().has("error", "send_json_message: invalid client_fd"));

    int ends[2];
    ASSERT_EQ(socketpair(AF_UNIX, SOCK_STREAM, 0, ends), 0);
    EXPECT_TRUE(fixture.util().send_json_message(ends[0], notice));
    // The keys come out in alphabetical order whatever order they were given in, because the JSON
    // library keeps its objects sorted.
    const std::string expected = R"({"fps":30,"height":2160,"type":"res_change","width":3840})";
    // One byte more than expected is asked for, so a trailing newline or terminator would show as
    // a longer count.
    std::string got(expected.size() + 1, '\0');
    ASSERT_EQ(recv(ends[1], got.data(), got.size(), MSG_DONTWAIT), static_cast<ssize_t>(expected.size()));
    got.resize(expected.size());
    EXPECT_EQ(got, expected);
    EXPECT_TRUE(fixture.log().has("debug", "Message: " + expected));

    // A client that went away is an error, not a signal that ends the daemon.
    close(ends[1]);
    EXPECT_FALSE(fixture.util().send_json_message(ends[0], notice));
    EXPECT_TRUE(fixture.log().has("error", "Failed to send message: Broken pipe | message: " + expected));
    close(ends[0]);
}

}  // namespace
