#include "ax_ivps_api.h"
#include "ax_sys_api.h"
#include "axera_records.h"
#include "vidaxo/axera_util.h"

namespace vidaxo {
namespace {

constexpr IVPS_CHN output_channel = 0;
// Never enabled, but disabled first at every teardown.
constexpr IVPS_CHN second_channel = 1;

}  // namespace

bool AxeraUtil::ivps_init() {
    if (!succeeded(AX_IVPS_Init(), "AX_IVPS_Init failed")) return false;
    ivps_group = 0;
    const AX_IVPS_GRP_ATTR_T group = records::ivps_grp_attr();
    const AX_IVPS_PIPELINE_ATTR_T pipeline = records::ivps_pipeline_attr(static_cast<float>(fps));
    const AX_IVPS_POOL_ATTR_T pool = records::ivps_pool_attr(static_cast<AX_POOL>(ivps_pool));
    return succeeded(AX_IVPS_CreateGrp(ivps_group, &group), "AX_IVPS_CreateGrp failed") &&
           succeeded(AX_IVPS_SetPipelineAttr(ivps_group, &pipeline), "AX_IVPS_SetPipelineAttr failed") &&
           succeeded(AX_IVPS_SetGrpPoolAttr(ivps_group, &pool), "AX_IVPS_SetGrpPoolAttr failed") &&
           succeeded(AX_IVPS_SetChnPoolAttr(ivps_group, output_channel, &pool),
                     "AX_IVPS_SetChnPoolAttr failed for channel 0") &&
           succeeded(AX_IVPS_EnableChn(ivps_group, output_channel), "AX_IVPS_EnableChn failed") &&
           succeeded(AX_IVPS_StartGrp(ivps_group), "AX_IVPS_StartGrp failed");
}

bool AxeraUtil::ivps_deinit() {
    return succeeded(AX_IVPS_StopGrp(ivps_group), "AX_IVPS_StopGrp failed") &&
           succeeded(AX_IVPS_DisableChn(ivps_group, second_channel), "AX_IVPS_DisableChn failed") &&
           succeeded(AX_IVPS_DisableChn(ivps_group, output_channel), "AX_IVPS_DisableChn failed") &&
           succeeded(AX_IVPS_DestoryGrp(ivps_group), "AX_IVPS_DestoryGrp failed") &&
           succeeded(AX_IVPS_Deinit(), "AX_IVPS_Deinit failed");
}

bool AxeraUtil::link() {
    const AX_MOD_INFO_T src = records::vin_endpoint(dev_id);
    const AX_MOD_INFO_T dst = records::ivps_endpoint(ivps_group);
    if (!succeeded(AX_SYS_Link(&src, &dst), "AX_SYS_Link failed (VIN->IVPS)")) return false;
    vin_linked = true;
    return true;
}

bool AxeraUtil::unlink() {
    const AX_MOD_INFO_T src = records::vin_endpoint(dev_id);
    const AX_MOD_INFO_T dst = records::ivps_endpoint(ivps_group);
    if (!succeeded(AX_SYS_UnLink(&src, &dst), "AX_SYS_UnLink failed (VIN->IVPS)")) return false;
    vin_linked = false;
    return true;
}

}  // namespace vidaxo
