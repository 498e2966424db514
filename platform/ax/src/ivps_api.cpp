/*
 * Implements the IVPS groups and channels on two levels of state. core.state.groups holds the
 * configuration, and the channel slots in the shared bus header tell consumers in other processes
 * which channels are live. A group is created, given pipeline attributes and optionally pools, and
 * then started, which checks that a frame fits. Enabling or disabling a channel updates both
 * levels, and removing a group withdraws its slots before its configuration goes.
 */
#include <unistd.h>

#include <cmath>

#include "ax_ivps_api.h"
#include "simulator.h"

using ax_sim::Simulator;
using Core = Simulator::Core;
using IvpsGroup = ax_sim::PipelineState::IvpsGroup;
namespace bus = ax_sim::bus;

namespace {

constexpr int32_t ivps_error(int code) {
    return AX_DEF_ERR(AX_ID_IVPS, code);
}

// Finds the group and runs action on it; a missing initialisation is reported before a bad id, and
// a bad id before an unknown group.
template <class F>
int32_t on_group(Core& core, IVPS_GRP grp, F&& action) {
    if (!core.bus || !core.state.ivps_init) return ivps_error(AX_ERR_NOT_INIT);
    if (grp < 0 || grp >= AX_IVPS_MAX_GRP) return ivps_error(AX_ERR_INVALID_ID);
    auto found = core.state.groups.find(grp);
    if (found == core.state.groups.end()) return ivps_error(AX_ERR_UNEXIST);
    return action(found->second);
}

// Goes through on_group() first, so a group error hides a bad channel id. The range check also has
// to come before the cast, as a negative chn would turn into a huge index.
template <class F>
int32_t on_channel(Core& core, IVPS_GRP grp, IVPS_CHN chn, F&& action) {
    return on_group(core, grp, [&](IvpsGroup& group) {
        if (chn < 0 || chn >= AX_IVPS_MAX_CHN) return ivps_error(AX_ERR_INVALID_ID);
        return action(group, group.chns[static_cast<size_t>(chn)]);
    });
}

// Publishes a channel to the consumers of every process, or withdraws it with its unconsumed frame.
void publish(Core& core, IVPS_GRP grp, IVPS_CHN chn, bool enabled) {
    auto guard = core.bus->lock();
    bus::Header& header = core.bus->header();
    bus::Channel& slot = header.channels[grp][chn];
    // A withdrawn frame has no consumer left, and its block would stay ready for good if it were
    // not freed here.
    if (!enabled && slot.ready_block >= 0) header.blocks[slot.ready_block].state = bus::BlockState::free;
    // Cleared in both directions, so a newly enabled channel starts without a frame.
    slot.ready_block = -1;
    slot.enabled = enabled ? 1 : 0;
    slot.owner = enabled ? getpid() : 0;
}

void withdraw_group(Core& core, IVPS_GRP grp) {
    for (IVPS_CHN chn = 0; chn < AX_IVPS_MAX_CHN; ++chn) publish(core, grp, chn, false);
}

bool pool_known(Core& core, const AX_IVPS_POOL_ATTR_T& attr) {
    // Only a user pool carries an id to look up; any other source passes if its value lies below
    // AX_POOL_SOURCE_USER.
    if (attr.ePoolSrc != AX_POOL_SOURCE_USER) return attr.ePoolSrc <= AX_POOL_SOURCE_USER;
    auto guard = core.bus->lock();
    const bus::Header& header = core.bus->header();
    for (uint32_t p = 0; p < header.pool_count; ++p) {
        if (header.pools[p].id == attr.PoolId) return true;
    }
    return false;
}

// The output frame of channel 0 fits the blocks of its pool.
bool output_fits(Core& core, const IvpsGroup& group) {
    const AX_IVPS_FILTER_T& filter = group.pipeline->tFilter;
    // A pool set on the channel takes precedence over the group's pool. With neither there is no
    // block size to compare, and the output counts as fitting.
    auto pool = group.chns[0].pool ? group.chns[0].pool : group.pool;
    if (!pool) return true;
    // 320 pixels of stride by 172 lines by 2 bytes is 110080; the cast keeps large sizes from
    // overflowing 32 bits.
    uint64_t bytes = static_cast<uint64_t>(filter.nDstPicStride) * filter.nDstPicHeight * 2;
    auto guard = core.bus->lock();
    const bus::Header& header = core.bus->header();
    for (uint32_t p = 0; p < header.pool_count; ++p) {
        if (header.pools[p].id == *pool) return header.pools[p].block_size >= bytes;
    }
    // The pool was known when it was set but is no longer in the header, so the start is refused.
    return false;
}

}  // namespace

extern "C" {

AX_S32 AX_IVPS_Init(AX_VOID) {
    return Simulator::instance().call("AX_IVPS_Init", {}, {}, [](Core& core) {
        if (!core.bus) return ivps_error(AX_ERR_NOT_INIT);
        // A repeated call succeeds and leaves existing groups as they are.
        core.state.ivps_init = true;
        return AX_SUCCESS;
    });
}

AX_S32 AX_IVPS_Deinit(AX_VOID) {
    return Simulator::instance().call("AX_IVPS_Deinit", {}, {}, [](Core& core) {
        if (!core.bus || !core.state.ivps_init) return ivps_error(AX_ERR_NOT_INIT);
        // The slots must be withdrawn while the groups can still be listed; otherwise consumers
        // would go on seeing enabled channels with no group behind them. Groups need not be
        // stopped first.
        for (const auto& [grp, group] : core.state.groups) withdraw_group(core, grp);
        core.state.groups.clear();
        core.state.ivps_init = false;
        return AX_SUCCESS;
    });
}

AX_S32 AX_IVPS_CreateGrp(IVPS_GRP IvGrp, const AX_IVPS_GRP_ATTR_T* ptGrpAttr) {
    auto body = [&](Core& core) {
        if (!core.bus || !core.state.ivps_init) return ivps_error(AX_ERR_NOT_INIT);
        if (IvGrp < 0 || IvGrp >= AX_IVPS_MAX_GRP) return ivps_error(AX_ERR_INVALID_ID);
        if (ptGrpAttr == nullptr) return ivps_error(AX_ERR_NULL_PTR);
        // Creating over an existing group would discard its pipeline, pools and channel flags.
        if (core.state.groups.contains(IvGrp)) return ivps_error(AX_ERR_EXIST);
        // The depth is the only attribute examined, and none of them is stored.
        if (ptGrpAttr->nInFifoDepth == 0) return ivps_error(AX_ERR_ILLEGAL_PARAM);
        core.state.groups[IvGrp] = IvpsGroup{};
        return AX_SUCCESS;
    };
    return Simulator::instance().call("AX_IVPS_CreateGrp", {IvGrp}, ax_sim::bytes_of(ptGrpAttr), body);
}

AX_S32 AX_IVPS_DestoryGrp(IVPS_GRP IvGrp) {
    return Simulator::instance().call("AX_IVPS_DestoryGrp", {IvGrp}, {}, [&](Core& core) {
        return on_group(core, IvGrp, [&](IvpsGroup&) {
            withdraw_group(core, IvGrp);
            // The erase destroys the group that on_group() passed in, so the lambda leaves its
            // parameter unnamed and does not touch it.
            core.state.groups.erase(IvGrp);
            return AX_SUCCESS;
        });
    });
}

AX_S32 AX_IVPS_SetPipelineAttr(IVPS_GRP IvGrp, const AX_IVPS_PIPELINE_ATTR_T* ptPipelineAttr) {
    auto body = [&](Core& core) {
        return on_group(core, IvGrp, [&](IvpsGroup& group) {
            if (ptPipelineAttr == nullptr) return ivps_error(AX_ERR_NULL_PTR);
            const AX_IVPS_FILTER_T& filter = ptPipelineAttr->tFilter;
            // RGB565 is the one accepted format because the frame size is computed with 2 bytes
            // per pixel. isfinite refuses both NaN and infinity as a rate.
            bool sound = ptPipelineAttr->nOutChnNum >= 1 && ptPipelineAttr->nOutChnNum <= AX_IVPS_MAX_CHN &&
                         filter.bEngage == AX_TRUE && filter.nDstPicWidth > 0 && filter.nDstPicHeight > 0 &&
                         filter.nDstPicStride >= filter.nDstPicWidth &&
                         filter.eDstPicFormat == AX_FORMAT_RGB565 && std::isfinite(filter.fDstFrameRate) &&
                         filter.fDstFrameRate > 0.0F;
            if (!sound) return ivps_error(AX_ERR_ILLEGAL_PARAM);
            // Copied only after every check has passed, so a refused call leaves the earlier
            // attributes in force. The fit with the pool is left to AX_IVPS_StartGrp(), as pools
            // may be set after this.
            group.pipeline = *ptPipelineAttr;
            return AX_SUCCESS;
        });
    };
    return Simulator::instance().call("AX_IVPS_SetPipelineAttr", {IvGrp}, ax_sim::bytes_of(ptPipelineAttr),
                                      body);
}

AX_S32 AX_IVPS_SetGrpPoolAttr(IVPS_GRP IvGrp, const AX_IVPS_POOL_ATTR_T* ptPoolAttr) {
    auto body = [&](Core& core) {
        return on_group(core, IvGrp, [&](IvpsGroup& group) {
            if (ptPoolAttr == nullptr) return ivps_error(AX_ERR_NULL_PTR);
            if (!pool_known(core, *ptPoolAttr)) return ivps_error(AX_ERR_UNEXIST);
            // Only the id is kept; the block size is looked up again at start.
            if (ptPoolAttr->ePoolSrc == AX_POOL_SOURCE_USER) group.pool = ptPoolAttr->PoolId;
            return AX_SUCCESS;
        });
    };
    return Simulator::instance().call("AX_IVPS_SetGrpPoolAttr", {IvGrp}, ax_sim::bytes_of(ptPoolAttr), body);
}

AX_S32 AX_IVPS_SetChnPoolAttr(IVPS_GRP IvGrp, IVPS_CHN IvChn, const AX_IVPS_POOL_ATTR_T* ptPoolAttr) {
    auto body = [&](Core& core) {
        return on_channel(core, IvGrp, IvChn, [&](IvpsGroup&, auto& chn) {
            if (ptPoolAttr == nullptr) return ivps_error(AX_ERR_NULL_PTR);
            if (!pool_known(core, *ptPoolAttr)) return ivps_error(AX_ERR_UNEXIST);
            // Overrides the group's pool for this channel when output_fits() picks one.
            if (ptPoolAttr->ePoolSrc == AX_POOL_SOURCE_USER) chn.pool = ptPoolAttr->PoolId;
            return AX_SUCCESS;
        });
    };
    return Simulator::instance().call("AX_IVPS_SetChnPoolAttr", {IvGrp, IvChn}, ax_sim::bytes_of(ptPoolAttr),
                                      body);
}

AX_S32 AX_IVPS_EnableChn(IVPS_GRP IvGrp, IVPS_CHN IvChn) {
    return Simulator::instance().call("AX_IVPS_EnableChn", {IvGrp, IvChn}, {}, [&](Core& core) {
        return on_channel(core, IvGrp, IvChn, [&](IvpsGroup&, auto& chn) {
            // Publishing an enabled channel again would reset ready_block and lose a waiting frame
            // along with its block, so only the change from off to on reaches the bus.
            if (!chn.enabled) publish(core, IvGrp, IvChn, true);
            chn.enabled = true;
            return AX_SUCCESS;
        });
    });
}

AX_S32 AX_IVPS_DisableChn(IVPS_GRP IvGrp, IVPS_CHN IvChn) {
    return Simulator::instance().call("AX_IVPS_DisableChn", {IvGrp, IvChn}, {}, [&](Core& core) {
        return on_channel(core, IvGrp, IvChn, [&](IvpsGroup&, auto& chn) {
            // A channel that is already off leaves the shared slot alone, and the call still
            // succeeds.
            if (chn.enabled) publish(core, IvGrp, IvChn, false);
            chn.enabled = false;
            return AX_SUCCESS;
        });
    });
}

AX_S32 AX_IVPS_StartGrp(IVPS_GRP IvGrp) {
    return Simulator::instance().call("AX_IVPS_StartGrp", {IvGrp}, {}, [&](Core& core) {
        return on_group(core, IvGrp, [&](IvpsGroup& group) {
            // The two refusals differ: AX_ERR_NOT_PERM means that no pipeline attributes were set,
            // AX_ERR_ILLEGAL_PARAM that a frame does not fit the pool.
            if (!group.pipeline) return ivps_error(AX_ERR_NOT_PERM);
            if (!output_fits(core, group)) return ivps_error(AX_ERR_ILLEGAL_PARAM);
            group.started = true;
            return AX_SUCCESS;
        });
    });
}

AX_S32 AX_IVPS_StopGrp(IVPS_GRP IvGrp) {
    return Simulator::instance().call("AX_IVPS_StopGrp", {IvGrp}, {}, [&](Core& core) {
        return on_group(core, IvGrp, [](IvpsGroup& group) {
            // Channels stay published and the attributes stay set, so the group can start again
            // without being configured anew.
            group.started = false;
            return AX_SUCCESS;
        });
    });
}

// Goes to get_ivps_frame() instead of through call(), so no argument is checked here.
AX_S32 AX_IVPS_GetChnFrame(IVPS_GRP IvGrp, IVPS_CHN IvChn, AX_VIDEO_FRAME_T* ptFrame, AX_S32 s32MilliSec) {
    return Simulator::instance().get_ivps_frame(IvGrp, IvChn, ptFrame, s32MilliSec);
}

AX_S32 AX_IVPS_ReleaseChnFrame(IVPS_GRP IvGrp, IVPS_CHN IvChn, const AX_VIDEO_FRAME_T* ptFrame) {
    return Simulator::instance().call("AX_IVPS_ReleaseChnFrame", {IvGrp, IvChn}, {}, [&](Core& core) {
        // on_channel() is not used because groups are known only to the process that created them,
        // while a consumer in another process must also be able to release a frame. It needs just
        // the bus.
        if (!core.bus) return ivps_error(AX_ERR_NOT_INIT);
        if (ptFrame == nullptr) return ivps_error(AX_ERR_NULL_PTR);
        if (IvGrp < 0 || IvGrp >= AX_IVPS_MAX_GRP || IvChn < 0 || IvChn >= AX_IVPS_MAX_CHN) {
            return ivps_error(AX_ERR_INVALID_ID);
        }
        // The frame itself identifies what to release; group and channel are only checked for
        // range.
        return core.release(*ptFrame) ? AX_SUCCESS : ivps_error(AX_ERR_ILLEGAL_PARAM);
    });
}

}  // extern "C"
