/*
 * Fills the plain records that describe the stream to the MIPI receiver, VIN, the ISP, IVPS and
 * the pools. The functions call no SDK function and keep no state; each starts from a zeroed
 * record and sets what differs. Sensor mode, Bayer pattern and pixel format recur in several
 * records, so they are shared constants or the same enum value, to keep the stages in agreement.
 */
#include "axera_records.h"

#include <cstring>

namespace vidaxo::records {
namespace {

constexpr uint64_t pool_meta_size = 4096;
constexpr uint32_t common_block_count = 6;
constexpr const char* pool_partition = "anonymous";

// The bridge's stream and the codes that describe it to VIN and the ISP.
constexpr uint32_t sns_mode = 5;
constexpr uint32_t bayer_pattern = 3;
constexpr uint8_t csi2_yuv422_8bit = 0x1E;

// Rounds up to a multiple of step, which must not be 0: 1366 with step 32 gives 1397 / 32 = 43,
// times 32 = 1376. A value already aligned stays as it is.
uint32_t align_up(uint32_t value, uint32_t step) {
    return (value + step - 1) / step * step;
}

AX_POOL_CONFIG_T pool_config(uint64_t block_size, uint32_t count, const char* name) {
    AX_POOL_CONFIG_T config{};
    config.MetaSize = pool_meta_size;
    config.BlkSize = block_size;
    config.BlkCnt = count;
    // Copying at most one byte less than the field leaves its last zero in place, so a name that
    // is too long is cut but still terminated.
    std::strncpy(config.PartitionName, pool_partition, sizeof(config.PartitionName) - 1);
    std::strncpy(config.PoolName, name, sizeof(config.PoolName) - 1);
    return config;
}

}  // namespace

AX_POOL_FLOORPLAN_T common_pool_plan(uint32_t width, uint32_t height) {
    AX_POOL_FLOORPLAN_T plan{};
    // The 2 is the bytes per pixel of YUV 4:2:2. For 1366 x 768 a block is 2 x 1376 x 768 =
    // 2,113,536 bytes.
    plan.CommPool[0] = pool_config(2u * align_up(width, 32) * align_up(height, 8), common_block_count, "");
    return plan;
}

AX_POOL_CONFIG_T ivps_pool_config() {
    return pool_config(ivps_block_size, ivps_block_count, "ivps_pool");
}

AX_MIPI_RX_ATTR_T mipi_rx_attr() {
    AX_MIPI_RX_ATTR_T attr{};
    attr.eLaneNum = 4;
    attr.nDataRate = 600;
    // The data and clock maps together use each number from 0 to 5 once, so a change to one must
    // be matched in the other.
    const AX_S8 data_lanes[4] = {0, 1, 3, 4};
    const AX_S8 clock_lanes[2] = {2, 5};
    std::memcpy(attr.nDataLaneMap, data_lanes, sizeof(data_lanes));
    std::memcpy(attr.nClkLane, clock_lanes, sizeof(clock_lanes));
    return attr;
}

AX_VIN_DEV_ATTR_T vin_dev_attr(uint32_t width, uint32_t height) {
    AX_VIN_DEV_ATTR_T attr{};
    attr.bImgDataEnable = AX_TRUE;
    attr.bNonImgDataEnable = AX_FALSE;
    attr.eSnsMode = sns_mode;
    attr.eBayerPattern = bayer_pattern;
    attr.ePixelFmt = AX_FORMAT_YUV422_8BIT_MIPI;
    // Every region gets the whole picture, starting at the top left corner.
    for (auto& region : attr.tDevImgRgn) region = {0, 0, width, height};
    attr.tFrameRateCtrl = {1.0F, 1.0F};
    attr.szImgDt[0] = csi2_yuv422_8bit;
    return attr;
}

AX_VIN_DEV_BIND_PIPE_T vin_dev_bind_pipe(uint32_t pipe) {
    AX_VIN_DEV_BIND_PIPE_T bind{};
    bind.nNum = 1;
    bind.nPipeId[0] = pipe;
    bind.nBindMode = 1;
    return bind;
}

AX_VIN_PIPE_ATTR_T vin_pipe_attr(uint32_t width, uint32_t height) {
    AX_VIN_PIPE_ATTR_T attr{};
    attr.ePipeWorkMode = 12;
    attr.nWidth = width;
    attr.nHeight = height;
    // The stride is in pixels and equals the width, so lines follow each other without padding;
    // vin_chn_attr does the same.
    attr.nWidthStride = width;
    attr.eBayerPattern = bayer_pattern;
    attr.ePixelFmt = AX_FORMAT_YUV422_8BIT_MIPI;
    attr.eSnsMode = sns_mode;
    return attr;
}

AX_SNS_ATTR_T sns_attr(uint32_t width, uint32_t height) {
    AX_SNS_ATTR_T attr{};
    attr.nWidth = width;
    attr.nHeight = height;
    attr.fFrameRate = 60.0F;
    attr.eSnsMode = sns_mode;
    attr.eRawType = 16;
    attr.eBayerPattern = bayer_pattern;
    return attr;
}

AX_VIN_CHN_ATTR_T vin_chn_attr(uint32_t width, uint32_t height) {
    AX_VIN_CHN_ATTR_T attr{};
    attr.nWidth = width;
    attr.nHeight = height;
    attr.nWidthStride = width;
    attr.eImgFormat = AX_FORMAT_YUV422_YUYV;
    attr.nDepth = 1;
    return attr;
}

AX_IVPS_GRP_ATTR_T ivps_grp_attr() {
    AX_IVPS_GRP_ATTR_T attr{};
    attr.nInFifoDepth = 1;
    attr.ePipeline = 0;
    return attr;
}

AX_IVPS_PIPELINE_ATTR_T ivps_pipeline_attr(float fps) {
    AX_IVPS_PIPELINE_ATTR_T attr{};
    attr.nOutChnNum = 1;
    attr.nInDebugFifoDepth = 1;
    attr.tFilter.bEngage = AX_TRUE;
    attr.tFilter.eEngine = 1;
    attr.tFilter.fSrcFrameRate = fps;
    // Both rates are the same, so the filter is asked to scale and convert but not to change the
    // frame rate.
    attr.tFilter.fDstFrameRate = fps;
    attr.tFilter.nDstPicWidth = ivps_out_width;
    attr.tFilter.nDstPicHeight = ivps_out_height;
    attr.tFilter.nDstPicStride = ivps_out_width;
    attr.tFilter.eDstPicFormat = AX_FORMAT_RGB565;
    return attr;
}

AX_IVPS_POOL_ATTR_T ivps_pool_attr(AX_POOL pool) {
    AX_IVPS_POOL_ATTR_T attr{};
    // The user source makes IVPS take its blocks from the pool named here, so the id must be that
    // of a pool already created.
    attr.ePoolSrc = AX_POOL_SOURCE_USER;
    attr.PoolId = pool;
    return attr;
}

AX_MOD_INFO_T vin_endpoint(int32_t dev) {
    return {AX_ID_VIN, 0, dev};
}

AX_MOD_INFO_T ivps_endpoint(int32_t group) {
    return {AX_ID_IVPS, group, 0};
}

}  // namespace vidaxo::records
