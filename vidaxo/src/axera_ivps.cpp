/*
 * Brings up the IVPS group that scales the VIN picture, and joins it to VIN or parts them again.
 * Bring-up notes the undo call of each thing it makes in ivps_steps, and ivps_deinit runs that
 * list. The group takes its output buffers from the pool made by pool_init, so that must come
 * first; link also needs the device number set by vin_init.
 */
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

// The chain stops at the first failing call, so ivps_steps then holds undo calls only for what was
// made, plus the extra disable if that point was reached.
bool AxeraUtil::ivps_init() {
    if (!made(ivps_steps, AX_IVPS_Init(), "AX_IVPS_Init failed", "AX_IVPS_Deinit failed",
              [] { return AX_IVPS_Deinit(); }))
        return false;
    ivps_group = 0;
    // The undo calls capture this copy, so they go on naming the group that was created without
    // reading the member again.
    const IVPS_GRP group_id = ivps_group;
    const AX_IVPS_GRP_ATTR_T group = records::ivps_grp_attr();
    const AX_IVPS_PIPELINE_ATTR_T pipeline = records::ivps_pipeline_attr(static_cast<float>(fps));
    const AX_IVPS_POOL_ATTR_T pool = records::ivps_pool_attr(static_cast<AX_POOL>(ivps_pool));
    if (!made(ivps_steps, AX_IVPS_CreateGrp(group_id, &group), "AX_IVPS_CreateGrp failed",
              "AX_IVPS_DestoryGrp failed", [group_id] { return AX_IVPS_DestoryGrp(group_id); }) ||
        !succeeded(AX_IVPS_SetPipelineAttr(group_id, &pipeline), "AX_IVPS_SetPipelineAttr failed") ||
        !succeeded(AX_IVPS_SetGrpPoolAttr(group_id, &pool), "AX_IVPS_SetGrpPoolAttr failed") ||
        !succeeded(AX_IVPS_SetChnPoolAttr(group_id, output_channel, &pool),
                   "AX_IVPS_SetChnPoolAttr failed for channel 0") ||
        !made(ivps_steps, AX_IVPS_EnableChn(group_id, output_channel), "AX_IVPS_EnableChn failed",
              "AX_IVPS_DisableChn failed",
              [group_id] { return AX_IVPS_DisableChn(group_id, output_channel); }))
        return false;
    // Pushed directly and not through made(), because no enabling call goes with it. It stands in
    // the list between channel 0's disable and the group's stop.
    ivps_steps.push("AX_IVPS_DisableChn failed",
                    [group_id] { return AX_IVPS_DisableChn(group_id, second_channel); });
    return made(ivps_steps, AX_IVPS_StartGrp(group_id), "AX_IVPS_StartGrp failed", "AX_IVPS_StopGrp failed",
                [group_id] { return AX_IVPS_StopGrp(group_id); });
}

bool AxeraUtil::ivps_deinit() {
    // Taken outside the lambda so that log lines name ivps_deinit and not the lambda's own
    // operator.
    const auto where = std::source_location::current();
    return ivps_steps.run([&](int32_t ret, const std::string& text) { return succeeded(ret, text, where); });
}

bool AxeraUtil::link() {
    const AX_MOD_INFO_T src = records::vin_endpoint(dev_id);
    const AX_MOD_INFO_T dst = records::ivps_endpoint(ivps_group);
    if (!succeeded(AX_SYS_Link(&src, &dst), "AX_SYS_Link failed (VIN->IVPS)")) return false;
    vin_linked = true;
    return true;
}

bool AxeraUtil::unlink() {
    // Without a link there is nothing to undo and that counts as success. A failed unlink leaves
    // the flag set, so a later call tries again.
    if (!vin_linked) return true;
    const AX_MOD_INFO_T src = records::vin_endpoint(dev_id);
    const AX_MOD_INFO_T dst = records::ivps_endpoint(ivps_group);
    if (!succeeded(AX_SYS_UnLink(&src, &dst), "AX_SYS_UnLink failed (VIN->IVPS)")) return false;
    vin_linked = false;
    return true;
}

}  // namespace vidaxo
