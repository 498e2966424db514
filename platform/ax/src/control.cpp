/*
 * Lets a caller steer and inspect the simulated platform from outside. The small functions forward
 * to the one Simulator instance or work on the shared bus under its lock, and do nothing or answer
 * an empty result while no bus exists. bring_up_pipeline() drives the public AX calls from MIPI
 * through VIN and ISP to IVPS, and tear_down_pipeline() undoes them starting from the link. Both
 * stop at the first failing code and return it, with the remaining steps not run.
 */
#include "ax_sim/control.h"

#include <cstring>
#include <filesystem>

#include "ax_isp_api.h"
#include "ax_ivps_api.h"
#include "ax_mipi_rx_api.h"
#include "ax_sys_api.h"
#include "ax_vin_api.h"
#include "sensor_object.h"
#include "simulator.h"
#include "tools/fixed_path.h"

namespace ax_sim {
namespace {

// Carries kSensorMagic because AX_ISP_RegisterSensor() refuses a handle without it. It is not
// const since that call takes a non-const pointer.
AX_SENSOR_REGISTER_FUNC_T built_in_sensor = {kSensorMagic, "built-in"};

// Integer division drops the remainder, so adding step - 1 first rounds up: align_up(172, 8) is
// 179 / 8 * 8 = 176. step must not be zero, and value + step - 1 must fit in 32 bits.
uint32_t align_up(uint32_t value, uint32_t step) {
    return (value + step - 1) / step * step;
}

AX_POOL_CONFIG_T pool_config(uint64_t block_size, uint32_t count, const char* name) {
    AX_POOL_CONFIG_T config{};
    config.MetaSize = 4096;
    config.BlkSize = block_size;
    config.BlkCnt = count;
    // The struct starts zeroed and strncpy stops one byte short, so a name that is too long is cut
    // but still terminated.
    std::strncpy(config.PartitionName, "anonymous", sizeof(config.PartitionName) - 1);
    std::strncpy(config.PoolName, name, sizeof(config.PoolName) - 1);
    return config;
}

AX_VIN_DEV_ATTR_T dev_attr(uint32_t width, uint32_t height) {
    AX_VIN_DEV_ATTR_T attr{};
    attr.bImgDataEnable = AX_TRUE;
    attr.eSnsMode = 5;
    attr.eBayerPattern = 3;
    attr.ePixelFmt = AX_FORMAT_YUV422_8BIT_MIPI;
    // Each region spans the full frame from its origin.
    for (auto& region : attr.tDevImgRgn) region = {0, 0, width, height};
    attr.tFrameRateCtrl = {1.0F, 1.0F};
    attr.szImgDt[0] = 0x1E;
    return attr;
}

AX_IVPS_PIPELINE_ATTR_T pipeline_attr(float fps) {
    AX_IVPS_PIPELINE_ATTR_T attr{};
    attr.nOutChnNum = 1;
    attr.nInDebugFifoDepth = 1;
    attr.tFilter.bEngage = AX_TRUE;
    attr.tFilter.eEngine = 1;
    attr.tFilter.fSrcFrameRate = fps;
    attr.tFilter.fDstFrameRate = fps;
    attr.tFilter.nDstPicWidth = 320;
    attr.tFilter.nDstPicHeight = 172;
    // The stride counts pixels, not bytes: output_fits() multiplies it by the height and by 2
    // bytes per pixel.
    attr.tFilter.nDstPicStride = 320;
    attr.tFilter.eDstPicFormat = AX_FORMAT_RGB565;
    return attr;
}

// Searches the pools in the shared header, so it also finds one that this function's caller did
// not create. The first match wins, and a missing bus or name gives AX_INVALID_POOLID.
AX_POOL pool_named(const char* name) {
    auto bus = Simulator::instance().bus();
    if (!bus) return AX_INVALID_POOLID;
    auto guard = bus->lock();
    const bus::Header& header = bus->header();
    for (uint32_t p = 0; p < header.pool_count; ++p) {
        if (std::strncmp(header.pools[p].name, name, sizeof(header.pools[p].name)) == 0)
            return header.pools[p].id;
    }
    return AX_INVALID_POOLID;
}

}  // namespace

std::vector<Call> journal() {
    return Simulator::instance().journal();
}

std::vector<std::string> journal_names() {
    std::vector<std::string> names;
    // journal() returns a vector by value, so moving the names out empties only this temporary
    // copy.
    for (auto& call : journal()) names.push_back(std::move(call.name));
    return names;
}

void clear_journal() {
    Simulator::instance().clear_journal();
}

void inject_fault(std::string_view call, int32_t code, unsigned nth) {
    Simulator::instance().inject_fault(call, code, nth);
}

void inject_fault_always(std::string_view call, int32_t code) {
    Simulator::instance().inject_fault_always(call, code);
}

void clear_faults() {
    Simulator::instance().clear_faults();
}

void set_no_signal(bool on) {
    auto bus = Simulator::instance().bus();
    if (!bus) return;
    // FrameProducer::produce_one() tests the signal under this same lock.
    auto guard = bus->lock();
    bus->cut_signal(on);
}

std::vector<BlockInfo> blocks() {
    std::vector<BlockInfo> answer;
    auto bus = Simulator::instance().bus();
    if (!bus) return answer;
    // The lock is held for the whole copy, so the entries describe one moment and stay valid after
    // it is released.
    auto guard = bus->lock();
    const bus::Header& header = bus->header();
    for (uint32_t b = 0; b < header.block_count; ++b) {
        const bus::Block& block = header.blocks[b];
        // The cast requires the public BlockState to keep the same numeric values as the bus one.
        answer.push_back({block.pool, bus::kPhysBase + block.offset, block.size,
                          static_cast<BlockState>(block.state), block.holder});
    }
    return answer;
}

ProducerStats producer_stats() {
    // The running flag is read before the bus lock is taken, so it can be slightly older than the
    // two counters.
    ProducerStats stats{Simulator::instance().producer_running(), 0, 0};
    if (auto bus = Simulator::instance().bus()) {
        auto guard = bus->lock();
        stats.published = bus->header().frames_published;
        stats.dropped = bus->header().frames_dropped;
    }
    return stats;
}

void pause_producer(bool paused) {
    Simulator::instance().pause_producer(paused);
}

bool produce_frame() {
    return Simulator::instance().produce_frame();
}

// Locks the raw mutex without a guard, so the calling thread still holds it on return. If that
// thread then ends, the lock is left without a living owner.
void abandon_bus_lock() {
    if (auto bus = Simulator::instance().bus()) pthread_mutex_lock(&bus->header().lock);
}

std::string sensor_library_build_path() {
    return AX_SIM_SENSOR_LIBRARY;
}

bool install_sensor_library() {
    std::filesystem::path target = tools::fixed_path("/opt/lib/libsns_dummy.so");
    std::error_code error;
    std::filesystem::create_directories(target.parent_path(), error);
    // copy_file resets error, so the result reflects the copy alone; a directory that could not be
    // created shows up as a failed copy.
    std::filesystem::copy_file(sensor_library_build_path(), target,
                               std::filesystem::copy_options::overwrite_existing, error);
    return !error;
}

// With chain.pools set, this call also initialises SYS, the pools and VIN. Without it, those must
// be up already and "ivps_pool" must exist. A failure rolls nothing back.
int32_t bring_up_pipeline(const PipelineLayout& chain) {
    const uint32_t w = chain.width;
    const uint32_t h = chain.height;
    AX_POOL_FLOORPLAN_T plan{};
    // Both sizes are already multiples of their steps, so a block holds 2 * 3840 * 2400 = 18432000
    // bytes whatever the chain's own width and height are.
    plan.CommPool[0] = pool_config(2ULL * align_up(3840, 32) * align_up(2400, 8), 6, "");
    // One output frame of 320 * 172 pixels at 2 bytes takes 110080 bytes, which fits a block of
    // 110592; AX_IVPS_StartGrp() refuses a pool with smaller blocks.
    AX_POOL_CONFIG_T ivps_pool = pool_config(110592, 4, "ivps_pool");
    AX_MIPI_RX_ATTR_T mipi{0, 0, 4, 600, {0, 1, 3, 4}, {2, 5}, {0, 0}};
    AX_VIN_DEV_ATTR_T dev = dev_attr(w, h);
    AX_VIN_DEV_BIND_PIPE_T bind{};
    bind.nNum = 1;
    bind.nBindMode = 1;
    AX_VIN_PIPE_ATTR_T pipe{};
    pipe.ePipeWorkMode = 12;
    pipe.nWidth = w;
    pipe.nHeight = h;
    pipe.nWidthStride = w;
    pipe.eBayerPattern = 3;
    pipe.ePixelFmt = AX_FORMAT_YUV422_8BIT_MIPI;
    pipe.eSnsMode = 5;
    AX_SNS_ATTR_T sensor{w, h, 60.0F, 5, 16, 3, {}};
    AX_VIN_CHN_ATTR_T chn{w, h, w, AX_FORMAT_YUV422_YUYV, 1, {}};
    AX_IVPS_GRP_ATTR_T group{1, {}, 0};
    AX_IVPS_PIPELINE_ATTR_T pipeline = pipeline_attr(static_cast<float>(chain.fps));
    AX_MOD_INFO_T src{AX_ID_VIN, 0, 0};
    AX_MOD_INFO_T dst{AX_ID_IVPS, 0, 0};

    int32_t result = AX_SUCCESS;
    // Keeps the first failing code. The argument is evaluated before step() runs, so it is the &&
    // between the steps that prevents later calls after a failure.
    auto step = [&](int32_t code) {
        if (result == AX_SUCCESS) result = code;
        return result == AX_SUCCESS;
    };
    AX_POOL pool_id = AX_INVALID_POOLID;
    if (chain.pools) {
        step(AX_SYS_Init()) && step(AX_POOL_Exit()) && step(AX_POOL_SetConfig(&plan)) && step(AX_POOL_Init());
        if (result == AX_SUCCESS) {
            // This call answers a pool id instead of a code, so it cannot go through step(); any
            // failure is reported as AX_ERR_NOMEM.
            pool_id = AX_POOL_CreatePool(&ivps_pool);
            if (pool_id == AX_INVALID_POOLID) result = AX_DEF_ERR(AX_ID_POOL, AX_ERR_NOMEM);
        }
        // step(result) changes nothing and only reopens the chain: after an earlier failure it is
        // false and AX_VIN_Init() is not called.
        step(result) && step(AX_VIN_Init());
    } else {
        // An unknown name yields AX_INVALID_POOLID here, and the error surfaces later when
        // AX_IVPS_SetGrpPoolAttr() looks for the id.
        pool_id = pool_named("ivps_pool");
    }
    AX_IVPS_POOL_ATTR_T pool{AX_POOL_SOURCE_USER, 0, pool_id, 0};
    // The order follows the checks in the modules: the sensor needs an existing pipe,
    // AX_ISP_Create() needs the sensor attributes, each ISP stage needs the one before, and
    // AX_IVPS_StartGrp() needs the pipeline attributes. The comma operator discards the answer of
    // AX_MIPI_RX_SetLaneCombo(), so that call cannot end the chain.
    step(result) && step(AX_MIPI_RX_Init()) &&
        (AX_MIPI_RX_SetLaneCombo(AX_LANE_COMBO_MODE_0), step(AX_MIPI_RX_SetAttr(0, &mipi))) &&
        step(AX_MIPI_RX_Reset(0)) && step(AX_MIPI_RX_Start(0)) && step(AX_VIN_CreateDev(0, &dev)) &&
        step(AX_VIN_SetDevAttr(0, &dev)) && step(AX_VIN_SetDevBindPipe(0, &bind)) &&
        step(AX_VIN_SetDevBindMipi(0, 0)) && step(AX_VIN_CreatePipe(0, &pipe)) &&
        step(AX_VIN_SetPipeAttr(0, &pipe)) && step(AX_ISP_RegisterSensor(0, &built_in_sensor)) &&
        step(AX_ISP_SetSnsAttr(0, &sensor)) && step(AX_ISP_Create(0)) && step(AX_ISP_Open(0)) &&
        step(AX_VIN_SetChnAttr(0, 0, &chn)) && step(AX_VIN_SetChnFrameMode(0, 0, AX_VIN_FRAME_MODE_OFF)) &&
        step(AX_VIN_EnableChn(0, 0)) && step(AX_VIN_StartPipe(0)) && step(AX_ISP_Start(0)) &&
        step(AX_VIN_EnableDev(0)) && step(AX_ISP_StreamOn(0)) && step(AX_IVPS_Init()) &&
        step(AX_IVPS_CreateGrp(0, &group)) && step(AX_IVPS_SetPipelineAttr(0, &pipeline)) &&
        step(AX_IVPS_SetGrpPoolAttr(0, &pool)) && step(AX_IVPS_SetChnPoolAttr(0, 0, &pool)) &&
        step(AX_IVPS_EnableChn(0, 0)) && step(AX_IVPS_StartGrp(0)) && step(AX_SYS_Link(&src, &dst));
    return result;
}

// pools must match the chain.pools of the bring-up, since only then did that call initialise VIN,
// the pools and SYS.
int32_t tear_down_pipeline(bool pools) {
    AX_MOD_INFO_T src{AX_ID_VIN, 0, 0};
    AX_MOD_INFO_T dst{AX_ID_IVPS, 0, 0};
    int32_t result = AX_SUCCESS;
    auto step = [&](int32_t code) {
        if (result == AX_SUCCESS) result = code;
        return result == AX_SUCCESS;
    };
    // Channel 1 was not enabled by the bring-up, but disabling a channel that is off succeeds.
    // AX_ISP_Destroy() has to precede AX_ISP_UnRegisterSensor(), which refuses while the ISP
    // exists.
    step(AX_SYS_UnLink(&src, &dst)) && step(AX_IVPS_StopGrp(0)) && step(AX_IVPS_DisableChn(0, 1)) &&
        step(AX_IVPS_DisableChn(0, 0)) && step(AX_IVPS_DestoryGrp(0)) && step(AX_IVPS_Deinit()) &&
        step(AX_ISP_StreamOff(0)) && step(AX_VIN_DisableDev(0)) && step(AX_ISP_Stop(0)) &&
        step(AX_VIN_StopPipe(0)) && step(AX_VIN_DisableChn(0, 0)) && step(AX_ISP_Close(0)) &&
        step(AX_ISP_Destroy(0)) && step(AX_ISP_UnRegisterSensor(0)) && step(AX_VIN_DestroyPipe(0)) &&
        step(AX_VIN_DestroyDev(0)) && step(AX_MIPI_RX_Stop(0)) && step(AX_MIPI_RX_DeInit());
    if (pools) step(result) && step(AX_VIN_Deinit()) && step(AX_POOL_Exit()) && step(AX_SYS_Deinit());
    return result;
}

}  // namespace ax_sim
