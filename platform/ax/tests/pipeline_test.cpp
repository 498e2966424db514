/*
 * Checks the order and the answers of the calls that build and dismantle the video pipeline. The
 * journal is the main witness: ax_sim records the calls with their names, arguments, record bytes
 * and results, and the tests compare these with fixed lists and values. Other tests call the API
 * directly in wrong states, inject faults, register a sensor object from a loaded library, or ask
 * for an output that does not fit its pool. Many steps rely on state left by the step before, so
 * their order matters.
 */
#include <dlfcn.h>
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "ax_isp_api.h"
#include "ax_ivps_api.h"
#include "ax_mipi_rx_api.h"
#include "ax_sim/control.h"
#include "ax_sys_api.h"
#include "ax_vin_api.h"
#include "simulator_test.h"
#include "tools/fixed_path.h"

namespace {

using Pipeline = SimulatorTest;

// The exact journal of one bring-up, compared by order as well as by content; an added, dropped or
// moved call fails the test. Pools come before VIN, and the link between VIN and IVPS is made
// last, when both ends exist. AX_POOL_Exit stands ahead of the new pool plan.
const std::vector<std::string> kBringUp = {"AX_SYS_Init",
                                           "AX_POOL_Exit",
                                           "AX_POOL_SetConfig",
                                           "AX_POOL_Init",
                                           "AX_POOL_CreatePool",
                                           "AX_VIN_Init",
                                           "AX_MIPI_RX_Init",
                                           "AX_MIPI_RX_SetLaneCombo",
                                           "AX_MIPI_RX_SetAttr",
                                           "AX_MIPI_RX_Reset",
                                           "AX_MIPI_RX_Start",
                                           "AX_VIN_CreateDev",
                                           "AX_VIN_SetDevAttr",
                                           "AX_VIN_SetDevBindPipe",
                                           "AX_VIN_SetDevBindMipi",
                                           "AX_VIN_CreatePipe",
                                           "AX_VIN_SetPipeAttr",
                                           "AX_ISP_RegisterSensor",
                                           "AX_ISP_SetSnsAttr",
                                           "AX_ISP_Create",
                                           "AX_ISP_Open",
                                           "AX_VIN_SetChnAttr",
                                           "AX_VIN_SetChnFrameMode",
                                           "AX_VIN_EnableChn",
                                           "AX_VIN_StartPipe",
                                           "AX_ISP_Start",
                                           "AX_VIN_EnableDev",
                                           "AX_ISP_StreamOn",
                                           "AX_IVPS_Init",
                                           "AX_IVPS_CreateGrp",
                                           "AX_IVPS_SetPipelineAttr",
                                           "AX_IVPS_SetGrpPoolAttr",
                                           "AX_IVPS_SetChnPoolAttr",
                                           "AX_IVPS_EnableChn",
                                           "AX_IVPS_StartGrp",
                                           "AX_SYS_Link"};

// Starts with the unlink, so the two ends are separated before either is dismantled, and leaves
// the pools and the system for last. AX_IVPS_DisableChn stands twice although the bring-up enables
// one channel; disabling a channel that was never enabled succeeds, as the case table below
// checks. The names must be spelled exactly as the API functions are, AX_IVPS_DestoryGrp included.
const std::vector<std::string> kTearDown = {
    "AX_SYS_UnLink",      "AX_IVPS_StopGrp",         "AX_IVPS_DisableChn", "AX_IVPS_DisableChn",
    "AX_IVPS_DestoryGrp", "AX_IVPS_Deinit",          "AX_ISP_StreamOff",   "AX_VIN_DisableDev",
    "AX_ISP_Stop",        "AX_VIN_StopPipe",         "AX_VIN_DisableChn",  "AX_ISP_Close",
    "AX_ISP_Destroy",     "AX_ISP_UnRegisterSensor", "AX_VIN_DestroyPipe", "AX_VIN_DestroyDev",
    "AX_MIPI_RX_Stop",    "AX_MIPI_RX_DeInit",       "AX_VIN_Deinit",      "AX_POOL_Exit",
    "AX_SYS_Deinit"};

TEST_F(Pipeline, BringUpAndTeardownAreAcceptedInOrderTwice) {
    // The second round shows that a full teardown leaves nothing behind that would hinder the next
    // bring-up.
    for (int round = 0; round < 2; ++round) {
        // Clearing the journal before each half keeps the calls of the previous half out of the
        // comparison.
        ax_sim::clear_journal();
        ASSERT_EQ(ax_sim::bring_up_pipeline({1280, 720, 60}), 0);
        EXPECT_EQ(ax_sim::journal_names(), kBringUp);
        EXPECT_TRUE(ax_sim::producer_stats().running);

        // The pools of the video-input daemon: six common blocks and the four output blocks.
        int common = 0;
        int output = 0;
        for (const auto& block : ax_sim::blocks()) {
            // Blocks are told apart by size alone. A common block has room for a 3840x2160 frame
            // of two bytes per pixel, 16588800 bytes, even though this run uses 1280x720. An
            // output block of 110592 bytes holds the 320x172 RGB565 frame of 110080.
            common += block.size == 18432000 ? 1 : 0;
            output += block.size == 110592 ? 1 : 0;
        }
        EXPECT_EQ(common, 6);
        EXPECT_EQ(output, 4);

        ax_sim::clear_journal();
        ASSERT_EQ(ax_sim::tear_down_pipeline(), 0);
        EXPECT_EQ(ax_sim::journal_names(), kTearDown);
        EXPECT_FALSE(ax_sim::producer_stats().running);
    }
}

TEST_F(Pipeline, RecordsAreJournalledWithTheirBytes) {
    ASSERT_EQ(ax_sim::bring_up_pipeline({1280, 720, 30}), 0);
    int seen = 0;
    for (const auto& call : ax_sim::journal()) {
        if (call.name != "AX_VIN_SetChnAttr") continue;
        ++seen;
        // ASSERT stops the test on a wrong size, which protects the memcpy below from reading past
        // the end of the record.
        ASSERT_EQ(call.record.size(), sizeof(AX_VIN_CHN_ATTR_T));
        AX_VIN_CHN_ATTR_T attr{};
        // Copying into a real struct avoids any assumption about the alignment of the recorded
        // bytes.
        std::memcpy(&attr, call.record.data(), sizeof(attr));
        EXPECT_EQ(attr.nWidth, 1280u);
        EXPECT_EQ(attr.nWidthStride, 1280u);
        // The integer arguments are journalled apart from the struct passed by pointer.
        EXPECT_EQ(call.args, (std::vector<int64_t>{0, 0}));
    }
    // Without this count the test would pass if the call never appeared in the journal, as the
    // loop would skip every entry.
    EXPECT_EQ(seen, 1);
}

// Gives the macro's value the int32_t type that the API calls and the expected column of the table
// use.
constexpr int32_t err(int mod, int code) {
    return AX_DEF_ERR(mod, code);
}

TEST_F(Pipeline, CallsOnMissingObjectsFailAndIdempotentChangesSucceed) {
    AX_VIN_DEV_ATTR_T dev{};
    AX_MOD_INFO_T vin{AX_ID_VIN, 0, 0};
    AX_MOD_INFO_T ivps{AX_ID_IVPS, 0, 0};
    AX_VIDEO_FRAME_T frame{};
    AX_IVPS_GRP_ATTR_T group{1, {}, 0};

    // Before the system is initialised.
    EXPECT_EQ(AX_SYS_Deinit(), err(AX_ID_SYS, AX_ERR_NOT_INIT));
    EXPECT_EQ(AX_IVPS_GetChnFrame(0, 0, &frame, 0), err(AX_ID_IVPS, AX_ERR_NOT_INIT));
    EXPECT_EQ(AX_SYS_Mmap(0x100000000ULL, 4096), nullptr);

    ASSERT_EQ(AX_SYS_Init(), 0);
    // A second init of a running system is accepted and is not an error.
    ASSERT_EQ(AX_SYS_Init(), 0);
    // The rows run from top to bottom on one shared state, so moving a row can change its answer.
    // AX_IVPS_StartGrp(0) gives AX_ERR_UNEXIST while there is no group, and AX_ERR_NOT_PERM once
    // the "group" row has created one that still has no pipeline attributes. An id out of range is
    // told apart from an unused one: pipe 9 gives AX_ERR_INVALID_ID, pipe 0 AX_ERR_UNEXIST.
    struct Case {
        const char* what;
        std::function<int32_t()> call;
        int32_t expected;
    } cases[] = {
        {"VIN before its init", [&] { return AX_VIN_CreateDev(0, &dev); }, err(AX_ID_VIN, AX_ERR_NOT_INIT)},
        {"VIN init", [] { return AX_VIN_Init(); }, 0},
        {"device attributes of no device", [&] { return AX_VIN_SetDevAttr(0, &dev); },
         err(AX_ID_VIN, AX_ERR_UNEXIST)},
        {"start of no pipe", [] { return AX_VIN_StartPipe(0); }, err(AX_ID_VIN, AX_ERR_UNEXIST)},
        {"pipe out of range", [] { return AX_VIN_StartPipe(9); }, err(AX_ID_VIN, AX_ERR_INVALID_ID)},
        {"stream off of no ISP", [] { return AX_ISP_StreamOff(0); }, err(AX_ID_ISP, AX_ERR_UNEXIST)},
        {"sensor object missing", [] { return AX_ISP_RegisterSensor(0, nullptr); },
         err(AX_ID_ISP, AX_ERR_NULL_PTR)},
        {"MIPI start before init", [] { return AX_MIPI_RX_Start(0); }, err(AX_ID_MIPI, AX_ERR_NOT_INIT)},
        {"MIPI init", [] { return AX_MIPI_RX_Init(); }, 0},
        {"MIPI start without attributes", [] { return AX_MIPI_RX_Start(0); },
         err(AX_ID_MIPI, AX_ERR_UNEXIST)},
        {"IVPS init", [] { return AX_IVPS_Init(); }, 0},
        {"IVPS init again", [] { return AX_IVPS_Init(); }, 0},
        {"start of no group", [] { return AX_IVPS_StartGrp(0); }, err(AX_ID_IVPS, AX_ERR_UNEXIST)},
        {"destroy of no group", [] { return AX_IVPS_DestoryGrp(0); }, err(AX_ID_IVPS, AX_ERR_UNEXIST)},
        {"frame of no group", [&] { return AX_IVPS_GetChnFrame(0, 0, &frame, 0); },
         err(AX_ID_IVPS, AX_ERR_UNEXIST)},
        {"link to missing ends", [&] { return AX_SYS_Link(&vin, &ivps); }, err(AX_ID_SYS, AX_ERR_UNEXIST)},
        {"unlink of no link", [&] { return AX_SYS_UnLink(&vin, &ivps); }, err(AX_ID_SYS, AX_ERR_UNEXIST)},
        {"group", [&] { return AX_IVPS_CreateGrp(0, &group); }, 0},
        {"group again", [&] { return AX_IVPS_CreateGrp(0, &group); }, err(AX_ID_IVPS, AX_ERR_EXIST)},
        {"start without a pipeline", [] { return AX_IVPS_StartGrp(0); }, err(AX_ID_IVPS, AX_ERR_NOT_PERM)},
        {"disable a channel never enabled", [] { return AX_IVPS_DisableChn(0, 1); }, 0},
        {"stop a group never started", [] { return AX_IVPS_StopGrp(0); }, 0},
        {"channel out of range", [] { return AX_IVPS_EnableChn(0, 7); }, err(AX_ID_IVPS, AX_ERR_INVALID_ID)},
        {"release of a record of no frame", [&] { return AX_IVPS_ReleaseChnFrame(0, 0, &frame); },
         err(AX_ID_IVPS, AX_ERR_ILLEGAL_PARAM)},
        {"unmap of memory not mapped here", [&] { return AX_SYS_Munmap(&frame, sizeof(frame)); },
         err(AX_ID_SYS, AX_ERR_ILLEGAL_PARAM)},
        {"pool init without a plan", [] { return AX_POOL_Init(); }, err(AX_ID_POOL, AX_ERR_NOT_PERM)},
    };
    // A wrong answer is reported with the row's text and the loop goes on, so one run shows all
    // rows that differ.
    for (const auto& c : cases)
        EXPECT_EQ(static_cast<uint32_t>(c.call()), static_cast<uint32_t>(c.expected)) << c.what;
    // This call returns a pool id and not an error code, so failure shows as AX_INVALID_POOLID.
    EXPECT_EQ(AX_POOL_CreatePool(nullptr), AX_INVALID_POOLID);
}

TEST_F(Pipeline, InjectedFaultAnswersItsCodeOnTheNthCall) {
    ASSERT_EQ(AX_SYS_Init(), 0);
    ASSERT_EQ(AX_VIN_Init(), 0);
    const int32_t code = AX_DEF_ERR(AX_ID_VIN, AX_ERR_BUSY);
    // The last argument counts calls of that function: with 2 the first AX_VIN_StartPipe passes,
    // the second gets the code and the third passes again. The fault on AX_POOL_CreatePool is
    // counted separately and hits its first call.
    ax_sim::inject_fault("AX_VIN_StartPipe", code, 2);
    ax_sim::inject_fault("AX_POOL_CreatePool", AX_DEF_ERR(AX_ID_POOL, AX_ERR_NOMEM), 1);
    AX_VIN_PIPE_ATTR_T pipe{};
    pipe.nWidth = pipe.nHeight = pipe.nWidthStride = 64;
    ASSERT_EQ(AX_VIN_CreatePipe(0, &pipe), 0);
    EXPECT_EQ(AX_VIN_StartPipe(0), 0);
    EXPECT_EQ(AX_VIN_StartPipe(0), code);
    EXPECT_EQ(AX_VIN_StartPipe(0), 0);
    AX_POOL_CONFIG_T config{};
    config.BlkSize = 4096;
    config.BlkCnt = 1;
    EXPECT_EQ(AX_POOL_CreatePool(&config), AX_INVALID_POOLID);
    // The caller sees only an invalid pool id, so the injected code has to be read from the
    // journal. The entry is the last one because no other call was made in between.
    EXPECT_EQ(ax_sim::journal().back().result, AX_DEF_ERR(AX_ID_POOL, AX_ERR_NOMEM));

    // This kind of fault does not wear off after one call; it lasts until clear_faults().
    ax_sim::inject_fault_always("AX_VIN_StopPipe", code);
    EXPECT_EQ(AX_VIN_StopPipe(0), code);
    EXPECT_EQ(AX_VIN_StopPipe(0), code);
    ax_sim::clear_faults();
    EXPECT_EQ(AX_VIN_StopPipe(0), 0);
}

TEST_F(Pipeline, SensorModuleExportsTheObjectTheIspTakes) {
    ASSERT_TRUE(ax_sim::install_sensor_library());
    void* module = dlopen(tools::fixed_path("/opt/lib/libsns_dummy.so").c_str(), RTLD_LAZY);
    ASSERT_NE(module, nullptr) << dlerror();
    // The symbol is a data object, so dlsym() returns the address of the struct itself and no
    // function is called to obtain it.
    auto* sensor = static_cast<AX_SENSOR_REGISTER_FUNC_T*>(dlsym(module, "gSnsdummyObj"));
    ASSERT_NE(sensor, nullptr);
    ASSERT_EQ(AX_SYS_Init(), 0);
    ASSERT_EQ(AX_VIN_Init(), 0);
    AX_VIN_PIPE_ATTR_T pipe{};
    pipe.nWidth = pipe.nHeight = pipe.nWidthStride = 64;
    ASSERT_EQ(AX_VIN_CreatePipe(0, &pipe), 0);
    EXPECT_EQ(AX_ISP_RegisterSensor(0, sensor), 0);
    EXPECT_EQ(AX_ISP_UnRegisterSensor(0), 0);
    // The sensor object lives inside the module, so it has to be unregistered before the module is
    // closed.
    dlclose(module);
}

TEST_F(Pipeline, OutputLargerThanItsPoolBlocksIsRefused) {
    ASSERT_EQ(ax_sim::bring_up_pipeline({1920, 1080, 60}), 0);
    AX_MOD_INFO_T src{AX_ID_VIN, 0, 0};
    AX_MOD_INFO_T dst{AX_ID_IVPS, 0, 0};
    // The group is unlinked and stopped first so that it can be given new attributes and started
    // again.
    ASSERT_EQ(AX_SYS_UnLink(&src, &dst), 0);
    ASSERT_EQ(AX_IVPS_StopGrp(0), 0);
    EXPECT_FALSE(ax_sim::producer_stats().running);
    AX_IVPS_PIPELINE_ATTR_T large{};
    large.nOutChnNum = 1;
    // 640 * 480 * 2 = 614400 bytes do not fit into an output block of 110592. Setting the
    // attributes still succeeds; the sizes are compared when the group starts, which is where the
    // refusal is expected.
    large.tFilter = {AX_TRUE, 1, 60.0F, 60.0F, {}, 640, 480, 640, AX_FORMAT_RGB565};
    ASSERT_EQ(AX_IVPS_SetPipelineAttr(0, &large), 0);
    EXPECT_EQ(AX_IVPS_StartGrp(0), err(AX_ID_IVPS, AX_ERR_ILLEGAL_PARAM));
}

}  // namespace
