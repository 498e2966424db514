#pragma once

// The attribute records that AxeraUtil hands to the SoC's media library. Fields not set are 0.

#include <cstdint>

#include "ax_isp_api.h"
#include "ax_ivps_api.h"
#include "ax_mipi_rx_api.h"
#include "ax_sys_api.h"
#include "ax_vin_api.h"

namespace vidaxo::records {

// One output frame of IVPS channel 0: 320 x 172 RGB565, so 110,080 bytes, in blocks of 27 pages.
inline constexpr uint16_t ivps_out_width = 320;
inline constexpr uint16_t ivps_out_height = 172;
inline constexpr uint32_t ivps_block_size = 110592;
inline constexpr uint32_t ivps_block_count = 4;

// The common pools: one entry of six blocks of 2 x align32(width) x align8(height) bytes.
AX_POOL_FLOORPLAN_T common_pool_plan(uint32_t width, uint32_t height);
AX_POOL_CONFIG_T ivps_pool_config();

// Four data lanes at 600 Mbit/s.
AX_MIPI_RX_ATTR_T mipi_rx_attr();
AX_VIN_DEV_ATTR_T vin_dev_attr(uint32_t width, uint32_t height);
AX_VIN_DEV_BIND_PIPE_T vin_dev_bind_pipe(uint32_t pipe);
AX_VIN_PIPE_ATTR_T vin_pipe_attr(uint32_t width, uint32_t height);
// The ISP's sensor runs at 60 frames per second whatever the input's rate.
AX_SNS_ATTR_T sns_attr(uint32_t width, uint32_t height);
AX_VIN_CHN_ATTR_T vin_chn_attr(uint32_t width, uint32_t height);

AX_IVPS_GRP_ATTR_T ivps_grp_attr();
AX_IVPS_PIPELINE_ATTR_T ivps_pipeline_attr(float fps);
AX_IVPS_POOL_ATTR_T ivps_pool_attr(AX_POOL pool);

AX_MOD_INFO_T vin_endpoint(int32_t dev);
AX_MOD_INFO_T ivps_endpoint(int32_t group);

}  // namespace vidaxo::records
