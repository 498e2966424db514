// Stands in for vidaxo in the tests of the frame's consumers: builds the capture pipeline in its own
// process, prints "ready" and renders frames until it is killed. With "large", IVPS delivers 1024x1024
// frames (2 MiB) from a pool of its own instead of the 320x172 preview.

#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <string_view>

#include "ax_ivps_api.h"
#include "ax_sim/control.h"
#include "ax_sys_api.h"

namespace {

int32_t enlarge_output() {
    constexpr uint32_t side = 1024;
    AX_POOL_CONFIG_T config{};
    config.MetaSize = 4096;
    config.BlkSize = 2ULL * side * side;
    config.BlkCnt = 3;
    std::strncpy(config.PartitionName, "anonymous", sizeof(config.PartitionName) - 1);
    std::strncpy(config.PoolName, "large_pool", sizeof(config.PoolName) - 1);
    AX_POOL pool_id = AX_POOL_CreatePool(&config);
    if (pool_id == AX_INVALID_POOLID) return -1;
    AX_IVPS_PIPELINE_ATTR_T pipeline{};
    pipeline.nOutChnNum = 1;
    pipeline.tFilter.bEngage = AX_TRUE;
    pipeline.tFilter.fSrcFrameRate = 60.0F;
    pipeline.tFilter.fDstFrameRate = 60.0F;
    pipeline.tFilter.nDstPicWidth = side;
    pipeline.tFilter.nDstPicHeight = side;
    pipeline.tFilter.nDstPicStride = side;
    pipeline.tFilter.eDstPicFormat = AX_FORMAT_RGB565;
    AX_IVPS_POOL_ATTR_T pool{AX_POOL_SOURCE_USER, 0, pool_id, 0};
    for (int32_t result :
         {AX_IVPS_StopGrp(0), AX_IVPS_SetPipelineAttr(0, &pipeline), AX_IVPS_SetGrpPoolAttr(0, &pool),
          AX_IVPS_SetChnPoolAttr(0, 0, &pool), AX_IVPS_StartGrp(0)}) {
        if (result != 0) return result;
    }
    // A preview frame rendered before the switch may still wait in the channel: only large ones may follow.
    AX_VIDEO_FRAME_T frame{};
    while (AX_IVPS_GetChnFrame(0, 0, &frame, 0) == 0) {
        if (frame.u32Width == side) return AX_IVPS_ReleaseChnFrame(0, 0, &frame);
        AX_IVPS_ReleaseChnFrame(0, 0, &frame);
    }
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    std::setvbuf(stdout, nullptr, _IOLBF, 0);
    if (AX_SYS_Init() != 0) return 3;
    int32_t result = ax_sim::bring_up_pipeline({});
    if (result == 0 && argc > 1 && std::string_view(argv[1]) == "large") result = enlarge_output();
    if (result != 0) {
        std::printf("error 0x%X\n", static_cast<unsigned>(result));
        return 1;
    }
    std::printf("ready\n");
    for (;;) pause();
}
